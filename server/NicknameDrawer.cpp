/*
 * Builds names by treating the two lists as one numbered range of combinations and drawing indexes
 * into it. draw() is content with a random index, while drawUnique() goes from random tries to a
 * full sweep and then to numbered names. Both advance the same generator, so the order of calls
 * decides which names come out.
 */
#include "NicknameDrawer.h"

#include <algorithm>

namespace server {

NicknameDrawer::NicknameDrawer(const GameData& data, uint64_t seed)
    : m_data(data)
    , m_rng(seed ^ 0x6e69636b6e616d65ULL) // "nickname": apart from the other generators of one seed
{
}

size_t NicknameDrawer::combinations() const
{
    // An empty list counts as one, so the product is never 0 and the callers' `% n` stays defined:
    // lists of 3 and 0 give 3.
    return std::max<size_t>(1, m_data.nicknames2().size()) * std::max<size_t>(1, m_data.nicknames1().size());
}

// Combination i: list 2's element i / |list 1|, then list 1's element i mod |list 1|.
std::string NicknameDrawer::combination(size_t index) const
{
    const auto& first = m_data.nicknames2();
    const auto& second = m_data.nicknames1();
    if (first.empty() && second.empty())
        return kDefault;
    const size_t width = std::max<size_t>(1, second.size());
    std::string name;
    if (!first.empty())
        name += first[(index / width) % first.size()];
    if (!second.empty())
        name += second[index % width];
    return name;
}

std::string NicknameDrawer::draw(const std::string& unlike)
{
    const size_t n = combinations();
    std::string name = combination(m_rng() % n);
    // After eight redraws `unlike` itself can still be returned.
    for (int attempt = 0; attempt < 8 && name == unlike && n > 1; ++attempt)
        name = combination(m_rng() % n);
    return name;
}

bool NicknameDrawer::isTaken(const std::string& name, const Taken& taken)
{
    if (m_known.count(name))
        return true;
    if (!taken(name))
        return false;
    // Only taken names are remembered; a free one may be taken later and must be asked about
    // again.
    m_known.insert(name);
    return true;
}

std::string NicknameDrawer::handOut(std::string name)
{
    m_known.insert(name);
    return name;
}

std::string NicknameDrawer::drawUnique(const Taken& taken)
{
    const size_t n = combinations();
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = combination(m_rng() % n);
        if (!isTaken(name, taken))
            return handOut(std::move(name));
    }
    // Wraps around to visit each index once: with n = 5 and start 3, the order is 3, 4, 0, 1, 2.
    const size_t start = m_rng() % n;
    for (size_t k = 0; k < n; ++k) {
        std::string name = combination((start + k) % n);
        if (!isTaken(name, taken))
            return handOut(std::move(name));
    }
    // Every combination is in use: the drawn name with a number after it.
    const std::string base = combination(m_rng() % n);
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string name = base + std::to_string(2 + m_rng() % 99998);
        if (!isTaken(name, taken))
            return handOut(std::move(name));
    }
    // The random suffixes above end at 99999, so counting from here repeats none of them.
    for (uint64_t suffix = 100000;; ++suffix) {
        std::string name = base + std::to_string(suffix);
        if (!isTaken(name, taken))
            return handOut(std::move(name));
    }
}

} // namespace server
