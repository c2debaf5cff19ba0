// NicknameDrawer — names for new accounts and for the server's bot rivals, drawn as the client
// draws one: an element of nickname list 2 followed by an element of nickname list 1 (an empty list
// adds nothing; both empty give the default "无敌金刚"). Owns its random generator, seeded from the
// server's seed so that runs repeat. Event-loop thread only.
//
// A new account's name is unique while the lists allow: a few random draws, then every
// combination from a random start; once all are taken, a number is appended to a drawn name. The
// names it has seen taken (or handed out) are remembered, so once the lists run out a new account
// asks the database about new candidates only, not again about every combination: without that,
// each login past the last combination cost one query per combination on the event loop.
#pragma once

#include "GameData.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <unordered_set>

namespace server {

class NicknameDrawer {
public:
    using Taken = std::function<bool(const std::string&)>;

    NicknameDrawer(const GameData& data, uint64_t seed);

    // A name no account uses yet (by `taken`).
    std::string drawUnique(const Taken& taken);
    // Any name of the lists; `unlike` is avoided while the lists hold another.
    std::string draw(const std::string& unlike = std::string());

    static constexpr const char* kDefault = "无敌金刚";

private:
    std::string combination(size_t index) const;
    size_t combinations() const;

    // Whether `name` is taken, asking `taken` only about names not already known to be taken.
    bool isTaken(const std::string& name, const Taken& taken);
    std::string handOut(std::string name);

    const GameData& m_data;
    std::mt19937_64 m_rng;
    // Names known to be in use. A name a rename frees stays here: skipping it costs nothing unique.
    std::unordered_set<std::string> m_known;
};

} // namespace server
