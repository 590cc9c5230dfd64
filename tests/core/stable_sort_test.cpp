// The stable sort the clip list and the speed timeline use: sorted by the key,
// equal keys in the order they came, every item kept once.
#include "core/platform/stable_sort.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace wq {
namespace {

struct Item {
  int key;
  int arrival;
};

TEST(StableSort, EqualKeysKeepTheirOrder) {
  // Sizes 0 and 1 cover the trivial inputs; seeding the generator with the count makes each run
  // reproducible.
  for (const int count : {0, 1, 2, 17, 1000}) {
    SCOPED_TRACE(count);
    std::mt19937 random(count);
    std::vector<Item> items;
    // Keys modulo 7 give 1000 items many duplicate keys, and `arrival` records each item's
    // original index.
    for (int i = 0; i < count; ++i) items.push_back({static_cast<int>(random() % 7), i});
    for (const bool ascending : {true, false}) {
      std::vector<Item> sorted = items;
      StableSort(sorted, [ascending](const Item& a, const Item& b) {
        // The descending case is still a strict comparison, so equal keys must keep arrival order
        // in both directions.
        return ascending ? a.key < b.key : b.key < a.key;
      });
      ASSERT_EQ(sorted.size(), items.size());
      // The sizes are already equal, so once every arrival index is marked, the result is a
      // permutation: nothing lost, nothing duplicated.
      std::vector<bool> seen(items.size());
      for (std::size_t i = 0; i < sorted.size(); ++i) {
        seen[sorted[i].arrival] = true;
        if (i == 0) continue;
        const Item& a = sorted[i - 1];
        const Item& b = sorted[i];
        ASSERT_TRUE(ascending ? a.key <= b.key : a.key >= b.key) << i;
        if (a.key == b.key) {
          ASSERT_LT(a.arrival, b.arrival) << i;
        }
      }
      for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_TRUE(seen[i]) << i;
    }
  }
}

TEST(StableSort, ItemsThatCanOnlyMove) {
  std::vector<std::unique_ptr<int>> items;
  for (int v : {3, 1, 2, 1}) items.push_back(std::make_unique<int>(v));
  // This is the earlier of the two items holding 1, so a stable sort must put this very pointer
  // first; the items are unique_ptr, so the sort can only move them.
  const int* first_one = items[1].get();
  StableSort(items, [](const auto& a, const auto& b) { return *a < *b; });
  EXPECT_EQ(*items[0], 1);
  EXPECT_EQ(items[0].get(), first_one);
  EXPECT_EQ(*items[2], 2);
  EXPECT_EQ(*items[3], 3);
}

}  // namespace
}  // namespace wq
