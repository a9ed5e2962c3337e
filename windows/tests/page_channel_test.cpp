// SPDX-License-Identifier: Apache-2.0
// What window.external.print writes for each kind of value, and the exit
// code of a form popup closed without an answer.
#include "browser/page_channel.h"

#include "app/app_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Builds VARIANTs by hand and checks the text PrintText makes of each: plain values, values behind
// VT_BYREF, and objects asked for their default value through IDispatch. PageText is called
// directly where an object throws, because it also hands back the HRESULT and the exception. The
// helpers set the type tag first and then the matching union member. The exit code test stands
// apart: it depends on the global AppState.options, which it resets before and after.
VARIANT Typed(VARTYPE type) {
    VARIANT value;
    VariantInit(&value);
    V_VT(&value) = type;
    return value;
}

VARIANT Real(double number) {
    VARIANT value = Typed(VT_R8);
    V_R8(&value) = number;
    return value;
}

VARIANT Whole(LONG number) {
    VARIANT value = Typed(VT_I4);
    V_I4(&value) = number;
    return value;
}

VARIANT Boolean(bool on) {
    VARIANT value = Typed(VT_BOOL);
    V_BOOL(&value) = on ? VARIANT_TRUE : VARIANT_FALSE;
    return value;
}

// A BSTR of its own, freed by the row table's end; null stays null.
VARIANT Text(const char16_t* text) {
    VARIANT value = Typed(VT_BSTR);
    V_BSTR(&value) = text != nullptr ? SysAllocString(text) : nullptr;
    return value;
}

TEST(PrintText, EachKindOfValueAsTheScriptWritesIt) {
    static const char16_t kLoneSurrogate[] = {u'a', 0xD800, u'b', 0};
    // The bytes EF BF BD are U+FFFD in UTF-8. The b after them has a literal of its own, since a
    // hex escape takes in every hex digit that follows and would read bdb as one number.
    struct {
        const char* what;
        VARIANT value;
        const char* text;
    } rows[] = {
        {"text in UTF-8", Text(u"J\u00fcrgen \U0001F600"), "J\xc3\xbcrgen \xf0\x9f\x98\x80"},
        {"a lone surrogate becomes U+FFFD", Text(kLoneSurrogate),
         "a\xef\xbf\xbd"
         "b"},
        {"a null BSTR is the empty text", Text(nullptr), ""},
        {"a fraction in no locale", Real(1.5), "1.5"},
        {"a whole number", Whole(-7), "-7"},
        {"a large number in exponent form", Real(1e21), "1e+21"},
        {"not a number", Real(std::nan("")), "NaN"},
        {"true", Boolean(true), "true"},
        {"false", Boolean(false), "false"},
        {"null", Typed(VT_NULL), "null"},
        {"undefined", Typed(VT_EMPTY), "undefined"},
        {"a null object", Typed(VT_DISPATCH), "null"},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(PrintText(row.value), row.text);
        // Frees the BSTR that Text allocated and sets the value to VT_EMPTY, which is why the loop
        // takes its rows by non-const reference.
        VariantClear(&row.value);
    }
    VARIANT number = Real(2.25);
    VARIANT reference = Typed(VT_BYREF | VT_VARIANT);
    V_VARIANTREF(&reference) = &number;
    EXPECT_EQ(PrintText(reference), "2.25") << "a value passed by reference counts as its value";
}

// Values passed by reference of their own type, read through the reference.
TEST(PrintText, EveryReferenceReadThrough) {
    LONG whole = -3;
    double real = 0.5;
    VARIANT_BOOL yes = VARIANT_TRUE;
    BSTR text = SysAllocString(u"by reference");
    // 200 is above 127, so a read as a signed byte would print -56.
    BYTE byte = 200;
    // A valid pointer to this null pointer prints null, while the last row's reference, itself
    // null, prints undefined.
    IDispatch* none = nullptr;
    struct {
        const char* what;
        VARTYPE type;
        void* pointer;
        const char* text;
    } rows[] = {
        {"a whole number", VT_I4, &whole, "-3"},
        {"a fraction", VT_R8, &real, "0.5"},
        {"a boolean", VT_BOOL, &yes, "true"},
        {"a text", VT_BSTR, &text, "by reference"},
        {"a byte", VT_UI1, &byte, "200"},
        {"a null object", VT_DISPATCH, &none, "null"},
        {"a reference to nothing", VT_I4, nullptr, "undefined"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // With VT_BYREF the VARIANT only borrows the pointer, so it is not cleared here, and the
        // BSTR is freed once after the loop.
        VARIANT value = Typed(VT_BYREF | row.type);
        V_BYREF(&value) = row.pointer;
        EXPECT_EQ(PrintText(value), row.text);
    }
    SysFreeString(text);
}

// An object of the page as the control hands it over: its default value
// (DISPID_VALUE read as a property) is what String() gives, or a throw.
class DefaultValueObject final : public IDispatch {
  public:
    explicit DefaultValueObject(VARIANT value, bool throws = false)
        : value_(value), throws_(throws) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the tests keep these objects on the stack, so no Release may delete them.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS*,
                                     VARIANT* result, EXCEPINFO* exception, UINT*) override {
        asked = member == DISPID_VALUE && flags == DISPATCH_PROPERTYGET;
        if (!asked)
            return DISP_E_MEMBERNOTFOUND;
        if (throws_) {
            exception->scode = E_FAIL;
            exception->bstrDescription = SysAllocString(u"toString threw");
            return DISP_E_EXCEPTION;
        }
        *result = value_;
        // The caller owns the result and may clear it, so a text is copied; sharing the pointer
        // would let the caller free the object's own.
        if (V_VT(&value_) == VT_BSTR)
            V_BSTR(result) = SysAllocString(V_BSTR(&value_));
        return S_OK;
    }
    bool asked = false;

  private:
    VARIANT value_;
    bool throws_;
};

TEST(PrintText, AnObjectByItsDefaultValue) {
    VARIANT text = Typed(VT_BSTR);
    // A bare literal without a BSTR's length prefix will do, as Invoke reads it up to its
    // terminator and nothing here frees it.
    V_BSTR(&text) = const_cast<BSTR>(u"boxed");
    DefaultValueObject boxed(text);
    DefaultValueObject counted(Whole(42));
    DefaultValueObject withoutValue(Typed(VT_EMPTY));
    struct {
        const char* what;
        DefaultValueObject* object;
        const char* text;
    } rows[] = {
        {"its own toString", &boxed, "boxed"},
        {"a number as its value", &counted, "42"},
        {"no default value", &withoutValue, "[object Object]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        VARIANT value = Typed(VT_DISPATCH);
        V_DISPATCH(&value) = row.object;
        EXPECT_EQ(PrintText(value), row.text);
        EXPECT_TRUE(row.object->asked) << "read as DISPID_VALUE, a property get";
    }

    DefaultValueObject throwing(Typed(VT_EMPTY), true);
    VARIANT value = Typed(VT_DISPATCH);
    V_DISPATCH(&value) = &throwing;
    EXCEPINFO exception = {};
    std::string printed = "untouched";
    EXPECT_EQ(DISP_E_EXCEPTION, PageText(value, &printed, &exception));
    EXPECT_EQ(printed, "untouched") << "nothing to print";
    EXPECT_EQ(exception.scode, E_FAIL) << "the page's own exception goes back to it";
    SysFreeString(exception.bstrDescription);
}

TEST(ChannelExitCode, TheCancelCodeOnlyForAFormWithoutACode) {
    AppState.options = LaunchOptions();
    EXPECT_EQ(ChannelExitCode(FALSE, 0), 0);
    EXPECT_EQ(ChannelExitCode(TRUE, 7), 7);
    AppState.options.formJson = true;
    // Same arguments as the first check: the form option alone turns 0 into 3. The next line shows
    // that a 0 given as the code stays 0.
    EXPECT_EQ(ChannelExitCode(FALSE, 0), 3);
    EXPECT_EQ(ChannelExitCode(TRUE, 0), 0);
    EXPECT_EQ(ChannelExitCode(TRUE, 2), 2);
    AppState.options = LaunchOptions();
}

} // namespace
