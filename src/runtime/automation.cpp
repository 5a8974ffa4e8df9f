/*
 * Drives COM objects by name: a ProgID gives an object, and a method or property name is looked up
 * and invoked on it, with arguments and result converted to and from VARIANTs. Call, Get and Put
 * differ only in the flags, arguments and result they pass to the private Invoke, where the work
 * is done. AutoValue carries the data both ways; an object inside it is a shared AutoObject with
 * its own IDispatch reference.
 */
#include "runtime/automation.h"

#include <oleauto.h>

#include <vector>

#include "runtime/convert.h"
#include "runtime/text.h"

namespace voru {

std::string AutoValue::Text() const {
  if (auto* s = std::get_if<std::string>(&value_)) return *s;
  if (auto* n = std::get_if<int64_t>(&value_)) return NumberToText(*n);
  if (auto* b = std::get_if<bool>(&value_)) return *b ? "1" : "0";
  return {};
}

int64_t AutoValue::Number() const {
  if (auto* n = std::get_if<int64_t>(&value_)) return *n;
  if (auto* b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
  // Reads a leading number, so "12abc" gives 12 and "abc" gives 0.
  if (auto* s = std::get_if<std::string>(&value_)) return ToInteger(*s);
  return 0;
}

std::shared_ptr<AutoObject> AutoValue::Object() const {
  if (auto* o = std::get_if<std::shared_ptr<AutoObject>>(&value_)) return *o;
  return nullptr;
}

void AutoValue::ToVariant(VARIANT* v) const {
  VariantInit(v);
  if (auto* n = std::get_if<int64_t>(&value_)) {
    // Numbers that fit go out as VT_I4, the type automation servers commonly expect; 5000000000
    // needs more than 32 bits and goes as VT_I8.
    if (*n >= INT32_MIN && *n <= INT32_MAX) {
      v->vt = VT_I4;
      v->lVal = static_cast<LONG>(*n);
    } else {
      v->vt = VT_I8;
      v->llVal = *n;
    }
  } else if (auto* b = std::get_if<bool>(&value_)) {
    v->vt = VT_BOOL;
    v->boolVal = *b ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (auto* s = std::get_if<std::string>(&value_)) {
    std::wstring w = Widen(*s);
    v->vt = VT_BSTR;
    // The length is passed along, so a zero character inside the text does not cut it short here.
    v->bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  } else if (auto* o = std::get_if<std::shared_ptr<AutoObject>>(&value_)) {
    if (*o && (*o)->get()) {
      v->vt = VT_DISPATCH;
      v->pdispVal = (*o)->get();
      // The VARIANT needs a reference of its own, because VariantClear in the caller releases one.
      v->pdispVal->AddRef();
    }
  }
}

AutoValue AutoValue::FromVariant(const VARIANT& in) {
  switch (in.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return {};
    case VT_BSTR:
      return AutoValue(Narrow(std::wstring_view(in.bstrVal ? in.bstrVal : L"",
                                                in.bstrVal ? SysStringLen(in.bstrVal) : 0)));
    case VT_BOOL:
      return AutoValue(in.boolVal != VARIANT_FALSE);
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      if (!in.punkVal) return {};
      ComPtr<IDispatch> d;
      // QueryInterface adds a reference, so the result stays valid after the caller clears the
      // VARIANT.
      if (FAILED(in.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(d.put()))))
        return {};
      return AutoValue(std::make_shared<AutoObject>(std::move(d)));
    }
    default: {
      VARIANT n;
      VariantInit(&n);
      // Other types are tried as a number first and as text second. The text path calls this
      // function again with a VT_BSTR, so the recursion ends after one step.
      if (SUCCEEDED(VariantChangeType(&n, const_cast<VARIANT*>(&in), 0, VT_I8)))
        return AutoValue(int64_t{n.llVal});
      VariantClear(&n);
      if (SUCCEEDED(VariantChangeType(&n, const_cast<VARIANT*>(&in), 0, VT_BSTR))) {
        AutoValue text = FromVariant(n);
        VariantClear(&n);
        return text;
      }
      return {};
    }
  }
}

std::shared_ptr<AutoObject> AutoObject::Create(std::string_view progId) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(Widen(progId).c_str(), &clsid))) return nullptr;
  ComPtr<IDispatch> d;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                              IID_IDispatch, reinterpret_cast<void**>(d.put()))))
    return nullptr;
  return std::make_shared<AutoObject>(std::move(d));
}

bool AutoObject::Invoke(std::string_view name, WORD flags, std::initializer_list<AutoValue> args,
                        AutoValue* result) {
  if (!dispatch_) return false;
  std::wstring wname = Widen(name);
  LPOLESTR names[] = {wname.data()};
  DISPID id;
  if (FAILED(dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
  // IDispatch takes the arguments in reverse order.
  std::vector<VARIANT> variants(args.size());
  // Filled from the back: of two arguments the first lands in slot 1 and the second in slot 0.
  size_t i = args.size();
  for (const AutoValue& a : args) a.ToVariant(&variants[--i]);
  DISPPARAMS params{variants.data(), nullptr, static_cast<UINT>(variants.size()), 0};
  DISPID putId = DISPID_PROPERTYPUT;
  // A property write must name its value argument DISPID_PROPERTYPUT, or servers reject the call.
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                 result ? &out : nullptr, nullptr, nullptr);
  // The arguments are cleared whether or not the call worked, which frees their strings and object
  // references.
  for (VARIANT& v : variants) VariantClear(&v);
  if (result && SUCCEEDED(hr)) *result = AutoValue::FromVariant(out);
  VariantClear(&out);
  return SUCCEEDED(hr);
}

AutoValue AutoObject::Call(std::string_view method, std::initializer_list<AutoValue> args,
                           bool* ok) {
  AutoValue result;
  // Both flags are passed because the name may be a method or a property that takes arguments.
  bool done = Invoke(method, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &result);
  if (ok) *ok = done;
  return result;
}

AutoValue AutoObject::Get(std::string_view property, bool* ok) {
  AutoValue result;
  bool done = Invoke(property, DISPATCH_PROPERTYGET, {}, &result);
  if (ok) *ok = done;
  return result;
}

bool AutoObject::Put(std::string_view property, const AutoValue& value) {
  return Invoke(property, DISPATCH_PROPERTYPUT, {value}, nullptr);
}

}  // namespace voru
