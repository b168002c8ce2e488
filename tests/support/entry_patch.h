// Test-only: swaps one entry of a record of entry points (glEntryPoints,
// inputState.DirectInput8Create, glExtensions) for the scope of a test, so a
// platform call made by the product code through that record fails or is
// recorded for real. The entry is put back when the patch goes out of scope.
// The replacement must have the entry's exact type, calling convention
// included, or the patch does not compile.
#pragma once

template <typename Entry>
class EntryPatch {
public:
    EntryPatch(Entry& entry, Entry replacement) : entry_(entry), original_(entry) { entry_ = replacement; }
    ~EntryPatch() { entry_ = original_; }
    EntryPatch(const EntryPatch&) = delete;
    EntryPatch& operator=(const EntryPatch&) = delete;
    // False when the entry was still empty (its record not loaded yet).
    bool ok() const { return original_ != nullptr; }
    Entry original() const { return original_; }

private:
    Entry& entry_;
    Entry original_;
};
