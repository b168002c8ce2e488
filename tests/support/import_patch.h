// Test-only: replaces an entry of this test program's own import table, so a
// platform call made by the product code linked into the program fails for
// real. The patch is undone when the guard goes out of scope.
#pragma once

// Returns the previous entry, or null when the import was not found.
void* PatchImport(const char* dllName, const char* functionName, void* replacement);

class ImportPatch {
public:
    ImportPatch(const char* dllName, const char* functionName, void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;
    bool ok() const { return original_ != nullptr; }
    template <typename F> F original() const { return reinterpret_cast<F>(original_); }

private:
    const char* dll_;
    const char* function_;
    void* original_;
};
