/*
 * Passes the changes of one watched data set on to callbacks and to detail data sets. Listeners
 * run first, then the details get masterChanged; while enabled is false neither hears anything.
 * Replacing the data set moves the observer registration and is announced as a state change.
 */
#include "platform/db/DataSource.h"
#include "platform/db/DataSet.h"

namespace kavra::db {

DataSource::DataSource(DataSet *dataSet) { setDataSet(dataSet); }

DataSource::~DataSource() {
    // Details hold a plain pointer to this source, so it is cleared before the source goes.
    for (DataSet *detail : std::as_const(m_details)) detail->m_masterSource = nullptr;
    if (m_dataSet) m_dataSet->removeObserver(this);
}

void DataSource::setDataSet(DataSet *dataSet) {
    if (m_dataSet == dataSet) return;
    if (m_dataSet) m_dataSet->removeObserver(this);
    m_dataSet = dataSet;
    if (m_dataSet) m_dataSet->addObserver(this);
    dataSetChanged(true);
}

void DataSource::dataSetChanged(bool stateChanged) {
    if (!enabled) return;
    const auto listeners = m_listeners;   // a listener may remove itself
    for (const auto &[handle, listener] : listeners) listener(stateChanged);
    for (DataSet *detail : std::as_const(m_details)) detail->masterChanged();
}

int DataSource::addListener(Listener listener) {
    // Handles count up from 1, so a link's initial 0 matches no listener.
    m_listeners.append({++m_lastHandle, std::move(listener)});
    return m_lastHandle;
}

void DataSource::removeListener(int handle) {
    m_listeners.removeIf([handle](const auto &l) { return l.first == handle; });
}

void DataSource::addDetail(DataSet *detail) {
    if (!m_details.contains(detail)) m_details << detail;
}

void DataSource::removeDetail(DataSet *detail) { m_details.removeAll(detail); }

void DataSource::dataSetDestroyed() { m_dataSet = nullptr; }

} // namespace kavra::db
