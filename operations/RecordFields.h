// Field tables of the record payloads: each stored field once, in the order
// the XML writer emits it, with its element name, its member and how its
// value is written and read. The default of a field is the default member
// initialiser of its payload structure.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

namespace morvex {

enum FieldFlags : uint32_t {
    kFieldPlain = 0,
    kFieldWhole = 1 << 0,      // a real written as an int (truncated) and read as an int
    kFieldStream = 1 << 1,     // a real read with a classic-locale stream
    kFieldOnlyOne = 1 << 2,    // a truth value read as true only for 1 (others: not 0)
    kFieldPaintOnly = 1 << 3,  // a stroke field the colour-splash writer leaves out
};

// One value: int32_t, float, bool or std::wstring.
template <class S, class T>
struct ValueField {
    const char* name;
    T S::*member;
    uint32_t flags;
    const char* alias;  // a second element name the reader accepts, or null
};

// The fields of a member structure, their names behind prefix.
template <class S, class M, class Table>
struct GroupField {
    const char* prefix;
    M S::*member;
    Table fields;
};

// A vector as an element named name holding one itemName element per entry.
template <class S, class E, class Table>
struct ListField {
    const char* name;
    const char* itemName;
    std::vector<E> S::*member;
    Table fields;
};

// The first entry of a vector, its fields written among the record's own;
// read back as one entry when any of its fields is present.
template <class S, class E, class Table>
struct FirstItemField {
    std::vector<E> S::*member;
    Table fields;
};

// Fields of the same structure written only when its imageWidth is not 0.
template <class Table>
struct SizedFields {
    Table fields;
};

template <class S, class T>
constexpr ValueField<S, T> Field(const char* name, T S::*member, uint32_t flags = kFieldPlain,
                                 const char* alias = nullptr) {
    return {name, member, flags, alias};
}

template <class S, class M, class Table>
constexpr GroupField<S, M, Table> Group(const char* prefix, M S::*member, Table fields) {
    return {prefix, member, fields};
}

template <class S, class E, class Table>
constexpr ListField<S, E, Table> List(const char* name, const char* itemName, std::vector<E> S::*member,
                                      Table fields) {
    return {name, itemName, member, fields};
}

template <class S, class E, class Table>
constexpr FirstItemField<S, E, Table> FirstItem(std::vector<E> S::*member, Table fields) {
    return {member, fields};
}

template <class Table>
constexpr SizedFields<Table> WhenSized(Table fields) {
    return {fields};
}

template <class... F>
constexpr std::tuple<F...> Fields(F... fields) {
    return {fields...};
}

}  // namespace morvex
