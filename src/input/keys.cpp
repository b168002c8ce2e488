// Key names: KeyName's table of 256 texts and KeyFromName's search, both made
// from INPUT_KEY_TABLE (input/keys.h) and held in constant data. Calls no
// platform function.
#include "input/keys.h"

namespace {

const int kKeyCount = 256;

struct KeyRow {
    int code;
    const char* name;
};

#define INPUT_KEY_ROW(constant, code, text) {code, text},
const KeyRow kKeyRows[] = {INPUT_KEY_TABLE(INPUT_KEY_ROW)};
#undef INPUT_KEY_ROW

struct KeyNameIndex {
    const char* names[kKeyCount];
};

constexpr KeyNameIndex MakeKeyNameIndex()
{
    KeyNameIndex index{};
#define INPUT_KEY_INDEX(constant, code, text) index.names[code] = text;
    INPUT_KEY_TABLE(INPUT_KEY_INDEX)
#undef INPUT_KEY_INDEX
    return index;
}

// A code given twice in the table would leave one of its names unreachable;
// the compiler counts them here, so such a table does not build.
constexpr int CountNamedCodes()
{
    KeyNameIndex index = MakeKeyNameIndex();
    int named = 0;
    for (int code = 0; code < kKeyCount; ++code)
        if (index.names[code] != nullptr)
            ++named;
    return named;
}

static_assert(CountNamedCodes() == sizeof(kKeyRows) / sizeof(kKeyRows[0]), "a code appears twice in INPUT_KEY_TABLE");

constexpr KeyNameIndex kKeyNames = MakeKeyNameIndex();

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNameIgnoringCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    return *a == *b;
}

}  // namespace

const char* KeyName(int key)
{
    if (key < 0 || key >= kKeyCount || kKeyNames.names[key] == nullptr)
        return "";
    return kKeyNames.names[key];
}

int KeyFromName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    for (const KeyRow& row : kKeyRows)
        if (SameNameIgnoringCase(row.name, name))
            return row.code;
    return 0;
}
