// COM automation objects by ProgID, driven through IDispatch.
//
// `AutoObject` owns one IDispatch reference; method calls and property reads return an
// `AutoValue` (nothing, a number, a text or another object). Texts are GBK on our side and BSTR
// on the COM side. Failures give an empty value or false; nothing throws. The calling thread
// must have COM initialised (ComScope); objects stay on the thread that made them.
#pragma once

#include <oaidl.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/handles.h"

namespace voru {

class AutoObject;

class AutoValue {
 public:
  AutoValue() = default;
  AutoValue(int64_t n) : value_(n) {}                         // NOLINT(google-explicit-constructor)
  AutoValue(int n) : value_(int64_t{n}) {}                    // NOLINT(google-explicit-constructor)
  AutoValue(bool b) : value_(b) {}                            // NOLINT(google-explicit-constructor)
  AutoValue(std::string text) : value_(std::move(text)) {}    // NOLINT
  AutoValue(const char* text) : value_(std::string(text)) {}  // NOLINT
  AutoValue(std::shared_ptr<AutoObject> object) : value_(std::move(object)) {}  // NOLINT

  bool Empty() const { return std::holds_alternative<std::monostate>(value_); }
  std::string Text() const;  // numbers as decimal text; empty for nothing or an object
  int64_t Number() const;
  std::shared_ptr<AutoObject> Object() const;

  // To and from VARIANT (the VARIANT is owned by the caller and must be cleared).
  void ToVariant(VARIANT* v) const;
  static AutoValue FromVariant(const VARIANT& v);

 private:
  std::variant<std::monostate, int64_t, bool, std::string, std::shared_ptr<AutoObject>> value_;
};

class AutoObject {
 public:
  explicit AutoObject(ComPtr<IDispatch> dispatch) : dispatch_(std::move(dispatch)) {}

  // A new object of the class registered under progId ("WScript.Shell"); null on failure.
  static std::shared_ptr<AutoObject> Create(std::string_view progId);

  // Calls a method; ok (when given) reports whether the call succeeded.
  AutoValue Call(std::string_view method, std::initializer_list<AutoValue> args = {},
                 bool* ok = nullptr);
  AutoValue Get(std::string_view property, bool* ok = nullptr);
  bool Put(std::string_view property, const AutoValue& value);

  IDispatch* get() const { return dispatch_.get(); }

 private:
  bool Invoke(std::string_view name, WORD flags, std::initializer_list<AutoValue> args,
              AutoValue* result);

  ComPtr<IDispatch> dispatch_;
};

}  // namespace voru
