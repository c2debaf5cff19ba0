// The duel's rule table against the shipped article data: every card, duel prop and role the
// shop sells has its rule, and the banks hold questions of every level a room or card asks for.
#include "DuelDeck.h"
#include "DuelRules.h"
#include "GameData.h"
#include "Loadouts.h"

#include <gtest/gtest.h>

#include <random>

TEST(DuelRules, EveryShippedCardPropAndRoleHasItsRule)
{
    server::GameData data;
    (void)data.load(std::string(SHELVIO_SOURCE_DIR) + "/Resources");
    // These counters also prove that the articles were loaded. The result of load is discarded,
    // and with an empty table the loop would check nothing and pass, but 0 cards then fails
    // against 40.
    int cards = 0;
    int props = 0;
    int roles = 0;
    for (const auto& [no, a] : data.articles()) {
        // An article counts under the first kind that matches; one that is no card, duel prop or
        // role is passed over.
        if (server::loadouts::isCard(a)) {
            ++cards;
            const std::optional<server::CardRule> rule = server::cardRule(a);
            ASSERT_TRUE(rule.has_value()) << no;
            EXPECT_EQ(rule->level, a.classValue) << no;
            // Cards up to class 3 must name a bank that has questions, while a higher class must
            // use another kind of bank. The rule's level equals the class in both cases.
            if (a.classValue <= 3) {
                EXPECT_EQ(rule->bank, server::CardBank::Named) << no << " " << a.artId;
                EXPECT_FALSE(data.bank(rule->code).empty()) << no << " names a bank the client ships";
            } else {
                EXPECT_NE(rule->bank, server::CardBank::Named) << no;
            }
        } else if (server::loadouts::isDuelProp(a)) {
            ++props;
            EXPECT_TRUE(server::propRule(no).has_value()) << "duel prop " << no << " has an effect";
        } else if (server::loadouts::isRole(a)) {
            ++roles;
            EXPECT_NE(server::roleSkill(no), server::RoleSkill::None) << "role " << no;
        }
    }
    EXPECT_EQ(cards, 40);
    EXPECT_EQ(props, 5);
    EXPECT_EQ(roles, 5);
}

TEST(DuelRules, TheShippedBanksHoldEveryLevelAndTheDeckDrawsByLevel)
{
    server::GameData data;
    (void)data.load(std::string(SHELVIO_SOURCE_DIR) + "/Resources");
    const server::DuelDeck deck(data);
    // The fixed seed repeats the same draws on every run, so a failure can be reproduced.
    std::mt19937_64 rng(1);
    for (int level = 1; level <= 5; ++level) {
        std::vector<server::DeckQuestion> used;
        for (int draw = 0; draw < 5; ++draw) {
            const std::optional<server::DeckQuestion> q = deck.draw("", level, used, rng);
            ASSERT_TRUE(q.has_value());
            EXPECT_EQ(q->level, level);
            EXPECT_EQ(data.questionLevel(q->bank, q->no), level);
            for (const server::DeckQuestion& u : used)
                EXPECT_FALSE(u.bank == q->bank && u.no == q->no) << "drawn twice";
            // The list grows with each draw, so the fifth draw has to avoid four questions and
            // every level needs at least five different ones.
            used.push_back(*q);
        }
        // The list now holds five questions, and XW must still have an unused one at this level.
        const std::optional<server::DeckQuestion> xw = deck.draw("XW", level, used, rng);
        ASSERT_TRUE(xw.has_value());
        EXPECT_EQ(xw->bank, "XW");
    }
    EXPECT_FALSE(deck.draw("ZZ", 1, {}, rng).has_value()) << "no such bank";
}
