// Typed, immutable parameter values held by shared pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace morvex {

// Rectangle of four integers: left, top, width, height.
struct IntRect {
    // The zero defaults matter: GetRect on a value of another type returns this all-zero
    // rectangle.
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;

    // Compares all four members, so two rectangles of equal size at different positions are
    // unequal.
    bool operator==(const IntRect&) const = default;
};

using IntPair = std::pair<int32_t, int32_t>;
using VariantList = std::vector<int32_t>;

// Type ids equal the slot of the getter a value class overrides.
enum VariantType : int32_t {
    // Slot 0 is GetType, so numbering starts at 1 with GetInt and follows the order in which
    // IVariant declares its getters. Reordering one side means reordering the other.
    kVariantInt = 1,
    kVariantFloat = 2,
    kVariantRect = 3,
    kVariantIntPair = 4,
    kVariantWString = 5,
    kVariantListA = 6,
    kVariantListB = 7,
    kVariantFloatVector = 8,
    kVariantBool = 9,
};

// A value answers every getter; the ones of another type give their default.
// Values are only created through the Create functions, whose shared pointers
// destroy the concrete class, so the destructor is not virtual.
class IVariant {
public:
    // Tells the caller which getter holds the value. Asking the wrong one is no error and converts
    // nothing: GetFloat on an int value of 7 gives 0.0f.
    virtual int32_t GetType() const = 0;
    virtual int32_t GetInt() const = 0;
    virtual float GetFloat() const = 0;
    virtual IntRect GetRect() const = 0;
    virtual IntPair GetIntPair() const = 0;
    // Returned by value, so the caller gets its own copy and cannot change the text other holders
    // share.
    virtual std::wstring GetWString() const = 0;
    virtual VariantList GetListA() const = 0;
    virtual VariantList GetListB() const = 0;
    virtual std::vector<float> GetFloatVector() const = 0;
    virtual bool GetBool() const = 0;

protected:
    IVariant() = default;
    IVariant(const IVariant&) = default;
    IVariant& operator=(const IVariant&) = default;
    // Being protected, it stops code outside the hierarchy from deleting through an IVariant
    // pointer, which would skip the concrete class's destructor.
    ~IVariant() = default;
};

using VariantPtr = std::shared_ptr<IVariant>;

// Supplies the default answer of every getter but leaves GetType pure, so it stays abstract. A
// concrete class overrides just GetType and the getter of its own type.
class CVariantBase : public IVariant {
public:
    int32_t GetInt() const override { return 0; }
    float GetFloat() const override { return 0.0f; }
    IntRect GetRect() const override { return {}; }
    IntPair GetIntPair() const override { return {0, 0}; }
    std::wstring GetWString() const override { return {}; }
    VariantList GetListA() const override { return {}; }
    VariantList GetListB() const override { return {}; }
    std::vector<float> GetFloatVector() const override { return {}; }
    bool GetBool() const override { return false; }

protected:
    CVariantBase() = default;
    ~CVariantBase() = default;
};

class CVariantInt final : public CVariantBase {
public:
    // Public because make_shared constructs the object from library code; other code should go
    // through Create.
    explicit CVariantInt(int32_t value) : value_(value) {}
    static VariantPtr Create(int32_t value);
    int32_t GetType() const override { return kVariantInt; }
    int32_t GetInt() const override { return value_; }

private:
    // Set by the constructor and without a setter, so one value can be handed to several holders
    // and none sees it change.
    int32_t value_;
};

class CVariantFloat final : public CVariantBase {
public:
    explicit CVariantFloat(float value) : value_(value) {}
    static VariantPtr Create(float value);
    int32_t GetType() const override { return kVariantFloat; }
    float GetFloat() const override { return value_; }

private:
    float value_;
};

class CVariantRect final : public CVariantBase {
public:
    explicit CVariantRect(const IntRect& value) : value_(value) {}
    static VariantPtr Create(const IntRect& value);
    static VariantPtr Create(int32_t left, int32_t top, int32_t width, int32_t height);
    int32_t GetType() const override { return kVariantRect; }
    IntRect GetRect() const override { return value_; }

private:
    IntRect value_;
};

class CVariantWString final : public CVariantBase {
public:
    // Taken by value and then moved, so Create copies the caller's string once, not twice.
    explicit CVariantWString(std::wstring value) : value_(std::move(value)) {}
    static VariantPtr Create(const std::wstring& value);
    int32_t GetType() const override { return kVariantWString; }
    std::wstring GetWString() const override { return value_; }

private:
    std::wstring value_;
};

class CVariantFloatVector final : public CVariantBase {
public:
    explicit CVariantFloatVector(std::vector<float> value) : value_(std::move(value)) {}
    static VariantPtr Create(const std::vector<float>& value);
    int32_t GetType() const override { return kVariantFloatVector; }
    // Copies the whole vector on each call; code that loops over the elements should fetch it once
    // first.
    std::vector<float> GetFloatVector() const override { return value_; }

private:
    std::vector<float> value_;
};

class CVariantBool final : public CVariantBase {
public:
    explicit CVariantBool(bool value) : value_(value) {}
    static VariantPtr Create(bool value);
    int32_t GetType() const override { return kVariantBool; }
    // A true value still answers GetInt with 0, so truth has to be read here.
    bool GetBool() const override { return value_; }

private:
    bool value_;
};

}  // namespace morvex
