#pragma once
// A stable sort of a vector whose buffers are all std::vector's. libstdc++'s
// std::stable_sort takes its temporary buffer with operator new (nothrow) and
// gives it back in a way AddressSanitizer (clang 14 with libstdc++ 12) reports
// as a mismatched free; avoiding it keeps that check on for the whole program.

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>
#include <vector>

namespace wq {

/// Sorts `items` by `less`, keeping the order of items that compare equal.
template <typename T, typename Less>
void StableSort(std::vector<T>& items, Less less) {
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (less(items[a], items[b])) return true;
    if (less(items[b], items[a])) return false;
    return a < b;
  });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (const std::size_t i : order) sorted.push_back(std::move(items[i]));
  items = std::move(sorted);
}

}  // namespace wq
