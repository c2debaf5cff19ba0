/*
 * Keeps waiting connections in ordered sets, one for the port and one per address, which settle
 * and unsettle change together. Admission only gives an answer; the caller closes the chosen
 * connection and reports openings and removals.
 */
#include "ConnectionBudget.h"

namespace server {

ConnectionBudget::Admission ConnectionBudget::admit(uint32_t address) const
{
    if (m_limits.waitingPerAddress > 0) {
        const auto own = m_waitingByAddress.find(address);
        // Closing one of the address's own leaves the port's count as it was.
        if (own != m_waitingByAddress.end() && own->second.size() >= m_limits.waitingPerAddress)
            return { true, *own->second.begin() };
    }
    if (m_entries.size() < m_limits.total)
        return { true, 0 };
    if (m_waiting.empty())
        return { false, 0 };
    return { true, *m_waiting.begin() };
}

void ConnectionBudget::add(uint64_t id, uint32_t address)
{
    // Entered as not waiting because unsettle does nothing for an entry already marked waiting; it
    // then fills both waiting sets.
    m_entries[id] = Entry { address, false };
    unsettle(id);
}

void ConnectionBudget::settle(uint64_t id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || !it->second.waiting)
        return;
    it->second.waiting = false;
    m_waiting.erase(id);
    const auto own = m_waitingByAddress.find(it->second.address);
    if (own == m_waitingByAddress.end())
        return;
    own->second.erase(id);
    // An emptied set is dropped, so the map holds only addresses with a connection waiting now.
    if (own->second.empty())
        m_waitingByAddress.erase(own);
}

void ConnectionBudget::unsettle(uint64_t id)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || it->second.waiting)
        return;
    it->second.waiting = true;
    m_waiting.insert(id);
    m_waitingByAddress[it->second.address].insert(id);
}

void ConnectionBudget::remove(uint64_t id)
{
    // Must come before the erase, because settling reads the address from the entry.
    settle(id);
    m_entries.erase(id);
}

} // namespace server
