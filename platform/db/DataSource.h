#pragma once
#include <QList>

#include <functional>
#include <memory>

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
    // Goes out of date when the source is destroyed (see SourceLink).
    std::weak_ptr<void> lifetime() const { return m_lifetime; }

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
    std::shared_ptr<void> m_lifetime = std::make_shared<int>(0);
};

// A listener's hold on a source that may be destroyed first (a form frees
// its data source before its grid): it never reaches a source that is gone.
class SourceLink {
public:
    SourceLink() = default;
    ~SourceLink() { reset(); }
    SourceLink(const SourceLink &) = delete;
    SourceLink &operator=(const SourceLink &) = delete;

    void attach(DataSource *source, DataSource::Listener listener) {
        reset();
        if (!source) return;
        m_source = source;
        m_alive = source->lifetime();
        m_handle = source->addListener(std::move(listener));
    }
    void reset() {
        if (DataSource *s = get()) s->removeListener(m_handle);
        m_source = nullptr;
        m_alive.reset();
    }
    DataSource *get() const { return m_alive.expired() ? nullptr : m_source; }
    DataSource *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    DataSource *m_source = nullptr;
    std::weak_ptr<void> m_alive;
    int m_handle = 0;
};

} // namespace kavra::db
