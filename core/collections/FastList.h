#pragma once
// FastList: the game's growable array list.
//
// Elements live in one contiguous storage that grows by doubling (8 slots at least once it
// allocates) and never shrinks. Lists are walked by index (or over `GetData`); the list offers no
// iterators, so a range-for over it does not compile: that is the refusal to enumerate.
//
// Freed slots are reset to T{} only where a slot could keep something alive: element types that
// can be empty (pointers, smart pointers, handles, optionals, strings, functions; see
// `FastListNullable`) recorded by the capacity constructor, or when the caller forces it.
//
// Failures are errors raised to the caller: std::out_of_range for a bad index,
// std::invalid_argument("data") for missing data.

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace tickle {

// Whether T can hold an empty value; specialise for further handle types.
template <class T>
struct FastListNullable : std::bool_constant<std::is_pointer_v<T>> {};
template <class T>
struct FastListNullable<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct FastListNullable<std::weak_ptr<T>> : std::true_type {};
template <class T>
struct FastListNullable<std::unique_ptr<T>> : std::true_type {};
template <class T>
struct FastListNullable<std::optional<T>> : std::true_type {};
template <class T>
struct FastListNullable<engine::Ref<T>> : std::true_type {};
template <class T>
struct FastListNullable<std::function<T>> : std::true_type {};
template <>
struct FastListNullable<std::string> : std::true_type {};

template <class T>
class FastList {
 public:
  static constexpr int InitCapacity = 8;
  // Equality used by IndexOf when given.
  using Comparer = std::function<bool(const T&, const T&)>;
  // Negative, zero or positive, as a three-way comparison.
  using Comparison = std::function<int(const T&, const T&)>;

  // Wraps a comparison as an ordering for sorting.
  class FunctorComparer {
   public:
    explicit FunctorComparer(Comparison comparison) : comparison(std::move(comparison)) {}
    int Compare(const T& x, const T& y) const { return comparison(x, y); }

   private:
    Comparison comparison;
  };

  // Count 0, Capacity 0, nothing allocated.
  FastList() = default;

  // A copy of a collection: a sized one gives exactly its size as capacity; any other range is
  // added element by element.
  template <std::ranges::input_range R>
  requires(!std::is_same_v<std::remove_cvref_t<R>, FastList>) explicit FastList(R&& collection) {
    if constexpr (std::ranges::sized_range<R>) {
      const auto n = static_cast<int>(std::ranges::size(collection));
      if (n > 0) {
        _items.assign(std::ranges::begin(collection), std::ranges::end(collection));
        _count = _capacity = n;
      }
    } else {
      for (auto&& e : collection) Add(e);
    }
  }

  explicit FastList(Comparer comparer) : FastList(InitCapacity, std::move(comparer)) {}

  // At least 8 slots; records whether freed slots are reset (see above).
  explicit FastList(int capacity, Comparer comparer = nullptr)
      : _isNullable(FastListNullable<T>::value), _comparer(std::move(comparer)) {
    _capacity = capacity > InitCapacity ? capacity : InitCapacity;
    _items.resize(static_cast<std::size_t>(_capacity));
  }

  int Count() const { return _count; }
  int Capacity() const { return _capacity; }
  bool IsReadOnly() const { return false; }

  const T& operator[](int index) const { return _items[Checked(index)]; }
  T& operator[](int index) { return _items[Checked(index)]; }

  void Add(T item) {
    if (_count == _capacity) Grow(_count == 0 ? InitCapacity : 2 * _count);
    _items[static_cast<std::size_t>(_count)] = std::move(item);
    ++_count;
  }

  template <std::ranges::input_range R>
  void AddRange(R&& data) {
    if constexpr (std::ranges::sized_range<R>) {
      const auto n = static_cast<int>(std::ranges::size(data));
      if (n <= 0) return;
      Reserve(n);
      std::ranges::copy(data, _items.begin() + _count);
      _count += n;
    } else {
      for (auto&& e : data) Add(e);
    }
  }
  // `count` elements from `data`; null data fails naming "data".
  void AddRange(const T* data, int count) {
    if (!data) throw std::invalid_argument("data");
    AddRange(std::span<const T>(data, count > 0 ? static_cast<std::size_t>(count) : 0));
  }

  // Adopts `data` as the storage, without copying: Count = `count` (0 when negative), Capacity =
  // the storage's length. The caller keeps `count` within that length.
  void AssignData(std::vector<T> data, int count) {
    _items = std::move(data);
    _capacity = static_cast<int>(_items.size());
    _count = count < 0 ? 0 : std::min(count, _capacity);
  }

  void Clear() { Clear(false); }
  void Clear(bool forceSetDefaultValues) {
    if (_isNullable || forceSetDefaultValues)
      for (int i = _count - 1; i >= 0; --i) _items[static_cast<std::size_t>(i)] = T{};
    _count = 0;
  }

  bool Contains(const T& item) const { return IndexOf(item) != -1; }

  void CopyTo(std::span<T> array, int arrayIndex) const {
    if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + _count > array.size())
      throw std::out_of_range("arrayIndex");
    std::copy(_items.begin(), _items.begin() + _count, array.begin() + arrayIndex);
  }

  // Gains `amount` elements holding whatever their slots held (or T{} when forced).
  void FillWithEmpty(int amount, bool clearCollection = false, bool forceSetDefaultValues = false) {
    if (amount <= 0) return;
    if (clearCollection) _count = 0;
    Reserve(amount, clearCollection, forceSetDefaultValues);
    _count += amount;
  }

  // Position of `item`, or -1. With a comparer, or in identity mode on a nullable list, the last
  // match is found; otherwise the first.
  int IndexOf(const T& item) const {
    if (_useObjectCastComparer && _isNullable) {
      for (int i = _count - 1; i >= 0; --i)
        if (SameObject(_items[static_cast<std::size_t>(i)], item)) return i;
      return -1;
    }
    if (!_comparer) {
      for (int i = 0; i < _count; ++i)
        if (_items[static_cast<std::size_t>(i)] == item) return i;
      return -1;
    }
    for (int i = _count - 1; i >= 0; --i)
      if (_comparer(_items[static_cast<std::size_t>(i)], item)) return i;
    return -1;
  }

  // `index` = Count appends; beyond fails.
  void Insert(int index, T item) {
    if (index < 0 || index > _count) throw std::out_of_range("index");
    Reserve(1);
    std::move_backward(_items.begin() + index, _items.begin() + _count, _items.begin() + _count + 1);
    _items[static_cast<std::size_t>(index)] = std::move(item);
    ++_count;
  }

  // The storage itself: Capacity slots, the first Count of them elements.
  std::span<T> GetData() { return {_items.data(), _items.size()}; }
  std::span<const T> GetData() const { return {_items.data(), _items.size()}; }
  std::span<T> GetData(int& count) {
    count = _count;
    return GetData();
  }

  bool Remove(const T& item) {
    int i = IndexOf(item);
    if (i == -1) return false;
    RemoveAt(i);
    return true;
  }

  // Out of range: nothing. The slot freed at the end keeps its old content.
  void RemoveAt(int id) {
    if (id < 0 || id >= _count) return;
    if constexpr (std::is_copy_assignable_v<T>)
      std::copy(_items.begin() + id + 1, _items.begin() + _count, _items.begin() + id);
    else
      std::move(_items.begin() + id + 1, _items.begin() + _count, _items.begin() + id);
    --_count;
  }

  bool RemoveLast(bool forceSetDefaultValues = false) {
    if (_count < 1) return false;
    --_count;
    if (forceSetDefaultValues) _items[static_cast<std::size_t>(_count)] = T{};
    return true;
  }

  // A range that does not fit within the elements changes nothing; freed slots are reset.
  void RemoveRange(int index, int count) {
    if (index < 0 || count <= 0 || _count - index < count) return;
    std::move(_items.begin() + index + count, _items.begin() + _count, _items.begin() + index);
    for (int i = _count - count; i < _count; ++i) _items[static_cast<std::size_t>(i)] = T{};
    _count -= count;
  }

  // Makes room for `amount` slots beyond Count (or in all, when `totalAmount`), without changing
  // Count; forced, the slots from Count up to the need are reset.
  void Reserve(int amount, bool totalAmount = false, bool forceSetDefaultValues = false) {
    if (amount <= 0) return;
    const int need = amount + (totalAmount ? 0 : _count);
    if (_capacity < need) {
      int cap = _capacity <= 0 ? InitCapacity : _capacity;
      while (cap < need) cap *= 2;
      Grow(cap);
    }
    if (forceSetDefaultValues)
      for (int i = _count; i < need; ++i) _items[static_cast<std::size_t>(i)] = T{};
  }

  void Reverse() { std::reverse(_items.begin(), _items.begin() + _count); }

  // Not stable. No comparison, or no elements: nothing.
  void Sort(Comparison comparison) {
    if (!comparison || _count == 0) return;
    FunctorComparer comparer(std::move(comparison));
    std::sort(_items.begin(), _items.begin() + _count,
              [&comparer](const T& a, const T& b) { return comparer.Compare(a, b) < 0; });
  }

  std::vector<T> ToArray() const { return std::vector<T>(_items.begin(), _items.begin() + _count); }

  void UseCastToObjectComparer(bool state) { _useObjectCastComparer = state; }

 private:
  std::size_t Checked(int index) const {
    if (index < 0 || index >= _count) throw std::out_of_range("index");
    return static_cast<std::size_t>(index);
  }
  void Grow(int capacity) {
    std::vector<T> items(static_cast<std::size_t>(capacity));
    std::move(_items.begin(), _items.begin() + _count, items.begin());
    _items = std::move(items);
    _capacity = capacity;
  }
  static bool SameObject(const T& a, const T& b) {
    if constexpr (requires { a.get(); }) {
      return a.get() == b.get();
    } else if constexpr (requires { a.Get(); }) {
      return a.Get() == b.Get();
    } else {
      return a == b;  // pointers; values have no identity of their own
    }
  }

  bool _isNullable = false;
  std::vector<T> _items;
  int _count = 0;
  int _capacity = 0;
  Comparer _comparer;
  bool _useObjectCastComparer = false;
};

}  // namespace tickle
