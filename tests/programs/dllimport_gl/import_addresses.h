// A function's name and an address of it, as one translation unit sees it.
#pragma once

#include <vector>

struct NamedAddress {
    const char* name;
    void* address;
};

// Every entry point of gl/generated/opengl32_entries.inc, in its order, as
// code that declares them dllimport reaches them (import_addresses.cpp).
std::vector<NamedAddress> ImportedAddresses();
