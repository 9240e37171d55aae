#pragma once

#include <climits>

// a + b, held at int's ends instead of overflowing: scores and counts only grow,
// and a saved game edited by hand may start them anywhere.
constexpr int saturating_add(int a, int b)
{
    if (b > 0 && a > INT_MAX - b) return INT_MAX;
    if (b < 0 && a < INT_MIN - b) return INT_MIN;
    return a + b;
}
