#pragma once
#include <QList>

#include <functional>

namespace kavra::db {

class DataSet;

// What controls and detail data sets bind to: forwards a data set's
// changes (data, scrolling, state) to its listeners.
class DataSource {
public:
    explicit DataSource(DataSet *dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource &) = delete;
    DataSource &operator=(const DataSource &) = delete;

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);
    bool enabled = true;

    // Many controls share one source: each listens with its own callback,
    // told whether the state (open, closed, edit, insert, browse) changed or
    // only the values or the current row. Returns a handle for removal.
    using Listener = std::function<void(bool stateChanged)>;
    int addListener(Listener listener);
    void removeListener(int handle);

private:
    friend class DataSet;
    void dataSetChanged(bool stateChanged);
    void addDetail(DataSet *detail);
    void removeDetail(DataSet *detail);
    void dataSetDestroyed();
    DataSet *m_dataSet = nullptr;
    QList<DataSet *> m_details;
    QList<std::pair<int, Listener>> m_listeners;
    int m_lastHandle = 0;
};

} // namespace kavra::db
