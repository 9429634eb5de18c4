// The ordered list and its pass rule, distance, and the random generator.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/distance.h"
#include "game/game.h"
#include "game/ordered_list.h"
#include "game/random.h"
#include "game/wrap.h"

namespace rimeholt {
namespace {

// The name only tells entries apart in the results; the list itself is given addresses.
struct Thing {
    int name;
};

// Each test gets a fresh fixture, so it starts from the entries 0 to 4 in that order whatever
// another test removed.
class OrderedListTest : public ::testing::Test {
protected:
    OrderedListTest()
    {
        for (Thing& thing : things) {
            list.append(&thing);
        }
    }

    // Reads the contents through a full pass, so it shows the entries still in the list, in
    // visiting order.
    std::vector<int> names()
    {
        std::vector<int> seen;
        list.pass([&](Thing* thing) { seen.push_back(thing->name); });
        return seen;
    }

    // Declared before the list that points to them, so they are built first and destroyed last.
    Thing things[5] = {{0}, {1}, {2}, {3}, {4}};
    OrderedList<Thing> list;
};

TEST_F(OrderedListTest, RemovingTheVisitedEntryDisturbsNothing)
{
    std::vector<int> visited;
    // If a removal shifted the later entries down at once, the pass would step over every second
    // one and visit 0, 2, 4.
    list.pass([&](Thing* thing) {
        visited.push_back(thing->name);
        list.remove(thing);
    });
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(names().empty());
}

TEST_F(OrderedListTest, EntriesRemovedAheadOfThePassAreNotVisited)
{
    std::vector<int> visited;
    list.pass([&](Thing* thing) {
        visited.push_back(thing->name);
        // Covers both sides of the pass: 2 and 4 must no longer be reached, while taking out 0
        // behind it must not make it miss 3.
        if (thing->name == 1) {
            list.remove(&things[2]);  // next in line
            list.remove(&things[4]);  // last
            list.remove(&things[0]);  // already visited
        }
    });
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(names(), (std::vector<int>{1, 3}));
}

TEST_F(OrderedListTest, RemoveTakesTheFirstIdenticalEntryOnly)
{
    list.append(&things[1]);
    list.append(&things[1]);
    list.remove(&things[1]);
    // Of the three entries for things[1], the one in second place goes and the two appended ones
    // stay.
    EXPECT_EQ(names(), (std::vector<int>{0, 2, 3, 4, 1, 1}));
    Thing twin{1};  // equal in value, but another object
    // Entries are matched by address, so this finds nothing and must leave the list as it was.
    list.remove(&twin);
    EXPECT_EQ(names(), (std::vector<int>{0, 2, 3, 4, 1, 1}));
}

TEST_F(OrderedListTest, KeepsOrderThroughManyRemovalsAndAppends)
{
    // Enough churn to make the list squeeze out its holes several times over.
    std::vector<Thing> many(1000);
    // `many` has its full size before any address is taken; growing it later could move the things
    // and leave the list with dangling pointers.
    OrderedList<Thing> big;
    for (int i = 0; i < 1000; ++i) {
        many[i].name = i;
        big.append(&many[i]);
    }
    for (int i = 0; i < 1000; ++i) {
        // Keeps 7, 17, 27 and so on up to 997: 100 entries stay and 900 go.
        if (i % 10 != 7) {
            big.remove(&many[i]);
        }
    }
    // Thing 7 is now in the list twice, first and last, which makes 101 entries.
    big.append(&many[7]);
    std::vector<int> seen;
    big.pass([&](Thing* thing) { seen.push_back(thing->name); });
    // An ASSERT, since the loop below indexes `seen` and must not run on a shorter vector.
    ASSERT_EQ(seen.size(), 101u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(seen[i], i * 10 + 7);
    }
    EXPECT_EQ(seen.back(), 7);
    // Only the earlier of the two entries for 7 goes, so 17 moves to the front and 7 remains at
    // the back.
    big.remove(&many[7]);
    seen.clear();
    big.pass([&](Thing* thing) { seen.push_back(thing->name); });
    EXPECT_EQ(seen.front(), 17);
    EXPECT_EQ(seen.back(), 7);
}

TEST_F(OrderedListTest, PassUntilStopsAtTheFirstMatch)
{
    std::vector<int> visited;
    // Returning true ends the pass, but the matching entry has been visited by then, so 2 is among
    // the results.
    list.passUntil([&](Thing* thing) {
        visited.push_back(thing->name);
        return thing->name == 2;
    });
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2}));
}

TEST(Distance, IsTheEuclideanDistanceRoundedDown)
{
    struct Case {
        std::int32_t x1, y1, x2, y2, expected;
    };
    // Rounding to nearest would fail here: (7, 8) has length 10.63 and must give 10, and (2, 2)
    // has length 2.83 and must give 2.
    for (const Case& c : {Case{10, 10, 10, 10, 0}, Case{0, 0, 1, 1, 1}, Case{0, 0, -3, -4, 5}, Case{0, 0, 3, 4, 5},
                          Case{100, 100, 107, 108, 10}, Case{100, 100, 111, 100, 11}, Case{0, 0, 2, 2, 2}}) {
        EXPECT_EQ(distance(c.x1, c.y1, c.x2, c.y2), c.expected)
            << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
    }
}

TEST(Distance, DifferencesWrapAroundIn32Bits)
{
    // INT_MAX to INT_MIN is one step to the right when positions wrap.
    EXPECT_EQ(distance(INT_MAX, 0, INT_MIN, 0), 1);
    // The true difference is 2^32 - 1, which wraps to -1; the length is still 1.
    EXPECT_EQ(distance(INT_MIN, 0, INT_MAX, 0), 1);
    // Plain signed overflow is undefined in C++, hence the helpers. Two steps past INT_MAX go to
    // INT_MIN, then INT_MIN + 1.
    EXPECT_EQ(wrappingAdd(INT_MAX, 2), INT_MIN + 1);
    EXPECT_EQ(wrappingSubtract(INT_MIN, 1), INT_MAX);
}

TEST(Distance, PointsHalfTheRangeApartStayAtTheLargestDistance)
{
    // A difference of INT_MIN is 2^31 long, one more than an int32 holds; with any second
    // difference the length only grows. Just below, the exact value still fits.
    struct Case {
        std::int32_t x1, y1, x2, y2, expected;
    };
    // With differences INT_MAX and 65536 neither is INT_MIN, yet the sum of squares is 2^62 + 1
    // and its root rounds down to 2^31, so the result must be held at INT_MAX. Two differences of
    // 2^30 give 1518500249.98, which fits and is only rounded down.
    for (const Case& c :
         {Case{0, 0, INT_MIN, 0, INT_MAX}, Case{100, 300, INT_MIN + 100, 301, INT_MAX}, Case{INT_MIN, 0, 0, 0, INT_MAX},
          Case{0, 5, 0, INT_MIN + 5, INT_MAX}, Case{0, 0, INT_MIN, INT_MIN, INT_MAX},
          Case{0, 0, INT_MAX, 65536, INT_MAX}, Case{0, 0, INT_MAX, 0, INT_MAX}, Case{0, 0, INT_MAX - 1, 0, INT_MAX - 1},
          Case{0, 0, INT_MIN + 1, 0, INT_MAX}, Case{0, 0, 1 << 30, 1 << 30, 1518500249}}) {
        EXPECT_EQ(distance(c.x1, c.y1, c.x2, c.y2), c.expected)
            << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
    }
}

TEST(RandomGenerator, UnseededGivesTheFirstSpiderItsPlace)
{
    Random random;
    // The second draw continues from the state the first one left, so the order of these two calls
    // matters.
    EXPECT_EQ(random.between(700, 750), 721);
    EXPECT_EQ(random.between(100, 450), 174);
}

TEST(RandomGenerator, SeedsThatWouldStickGiveTheUnseededSequence)
{
    // With the top bit dropped, each seed is 0 or 2147483647. Both are zero modulo 2^31 - 1, and a
    // generator that only multiplies would never leave zero.
    for (const std::uint32_t seed : {0u, 2147483647u, 0x80000000u, 0xFFFFFFFFu}) {
        Random seeded;
        seeded.seed(seed);
        Random unseeded;
        for (int i = 0; i < 20; ++i) {
            ASSERT_EQ(seeded.between(0, 1000), unseeded.between(0, 1000)) << "seed " << seed;
        }
    }
}

TEST(RandomGenerator, FollowsParkMillerWithSchrage)
{
    // From seed 1 by hand: 48271 * 1 = 48271; then 48271 * (48271 mod 44488) - 3399 * 1
    // = 48271 * 3783 - 3399 = 182605794.
    Random random;
    random.seed(1);
    random.fraction();
    EXPECT_EQ(random.state(), 182605794);

    struct Case {
        std::uint32_t seed;
        int lo, hi;
        std::vector<int> draws;
    };
    // The last two cases share a seed but not a range. The final one has its ends reversed, and
    // its draws still cover -2 to 3: the fourth draw is the lowest value in both, 0 and -2.
    for (const Case& c : {Case{1, 0, 99, {0, 40, 87, 5, 5, 35}}, Case{123456, 1, 6, {1, 3, 5, 3, 3, 6, 6, 5}},
                          Case{4660, 0, 3, {1, 0, 2, 0, 2, 0, 3, 1}}, Case{4660, 3, -2, {0, -1, 2, -2, 1, -1, 2, 0}}}) {
        Random seeded;
        seeded.seed(c.seed);
        std::vector<int> draws;
        for (std::size_t i = 0; i < c.draws.size(); ++i) {
            draws.push_back(seeded.between(c.lo, c.hi));
        }
        EXPECT_EQ(draws, c.draws) << "seed " << c.seed << " range " << c.lo << ".." << c.hi;
    }
}

TEST(RandomGenerator, BothEndsAreReachedAndNothingBeyond)
{
    Random random;
    random.seed(99);
    // Both start outside the range on the far side, so the first draw replaces them.
    int lowest = 1000;
    int highest = -1000;
    // The range has 51 values, so 20000 draws leave ample room to hit both ends, and the fixed
    // seed makes each run the same.
    for (int i = 0; i < 20000; ++i) {
        const int r = random.between(700, 750);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        ASSERT_EQ(random.between(5, 5), 5);
    }
    EXPECT_EQ(lowest, 700);
    EXPECT_EQ(highest, 750);
}

}  // namespace
}  // namespace rimeholt
