// The dish screen's rules that need no bill: the surcharge of a taste tile in each style.
#include "touchcore/dishorder.h"

#include <gtest/gtest.h>

TEST(DishSurcharge, EachStyleOfATasteTile)
{
    const struct {
        int style;
        int quantity;
        int guests;
        int expected;
    } cases[] = {
        {0, 3, 4, 6},  // quantity × price
        {1, 3, 4, 2},  // price
        {2, 3, 4, 8},  // guests × price
        {3, 3, 4, 24}, // quantity × price × guests
        {9, 3, 4, 0},
    };
    for (const auto &c : cases) {
        TCookWay way;
        way.AddPrice = Money::FromInt(2);
        way.AddStyle = c.style;
        EXPECT_EQ(TasteSurcharge(way, c.quantity, c.guests), Money::FromInt(c.expected)) << c.style;
    }
}
