// The program's own folder and name, found once from GetModuleFileNameW and
// kept as UTF-8, and whole-file reads and writes by UTF-8 name. Owns one
// record (the folder and the name) and no handle beyond a call: every file
// opened here is closed before the call returns.
#include "core/program_files.h"

#include <string.h>
#include <windows.h>

// The longest path Windows takes, in UTF-16 units, and its UTF-8 worst case.
enum { kMaxWidePath = 32768, kMaxUtf8Path = kMaxWidePath * 3 };
// The cap lies far below what a DWORD holds, so ReadFileBytes can narrow the size and read the
// file in one call.
static const DWORD kMaxFileBytes = 256u * 1024u * 1024u;

struct ProgramFiles {
    int looked;                  // 1 once GetModuleFileNameW was asked
    char folder[kMaxUtf8Path];   // UTF-8, ending in a backslash, or ""
    char name[kMaxUtf8Path];     // without ".exe", or ""
};

static ProgramFiles programFiles;

// Splits the module path after its last slash. For C:\Games\demo.exe, length is 17, slash ends at
// 9 and nameEnd at 13, giving "C:\Games\" and "demo". On failure both texts stay empty, and since
// looked is set first, the lookup is not tried again.
static void FindProgramFiles()
{
    static wchar_t wide[kMaxWidePath];
    programFiles.looked = 1;
    DWORD length = GetModuleFileNameW(NULL, wide, kMaxWidePath);
    // A result equal to the buffer size means the path was cut short.
    if (length == 0 || length >= kMaxWidePath)
        return;
    DWORD slash = length;
    while (slash > 0 && wide[slash - 1] != L'\\' && wide[slash - 1] != L'/')
        --slash;
    DWORD nameEnd = length;
    // More than 4 characters are required, so a file called just ".exe" keeps its name.
    if (length - slash > 4 && lstrcmpiW(wide + length - 4, L".exe") == 0)
        nameEnd = length - 4;
    // With an explicit length the conversion writes no terminator; the byte held back leaves room
    // for the one added below.
    int folderBytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(slash), programFiles.folder,
                                          kMaxUtf8Path - 1, NULL, NULL);
    int nameBytes = WideCharToMultiByte(CP_UTF8, 0, wide + slash, static_cast<int>(nameEnd - slash),
                                        programFiles.name, kMaxUtf8Path - 1, NULL, NULL);
    // Zero bytes is a failure only when there was something to convert: a path without a slash has
    // an empty folder part.
    if ((slash > 0 && folderBytes <= 0) || (nameEnd > slash && nameBytes <= 0)) {
        programFiles.folder[0] = '\0';
        programFiles.name[0] = '\0';
        return;
    }
    programFiles.folder[folderBytes] = '\0';
    programFiles.name[nameBytes] = '\0';
}

// A UTF-8 path as Windows' wide functions take it. A path as long as MAX_PATH
// or longer goes in the "\\?\" form, which lifts the limit but takes the name
// literally: so slashes become backslashes there. Relative long paths stay
// as they are (the form needs a full path), and fail as they would anyway.
// The buffer is the caller's (each call has its own on its stack): the
// screenshots write their files on a worker thread while the program's
// thread reads its own.
struct WidePathBuffer {
    wchar_t text[kMaxWidePath + 8];
};

static wchar_t* WidePath(const char* path, WidePathBuffer* buffer)
{
    wchar_t* wide = buffer->text;
    const int prefix = 8;  // room for "\\?\UNC\"
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide + prefix, kMaxWidePath);
    if (length <= 0)
        return NULL;
    wchar_t* start = wide + prefix;
    if (length - 1 < MAX_PATH - 12)
        return start;
    int drive = start[1] == L':' && (start[2] == L'\\' || start[2] == L'/');
    int unc = (start[0] == L'\\' || start[0] == L'/') && (start[1] == L'\\' || start[1] == L'/') && start[2] != L'?';
    if (!drive && !unc)
        return start;
    for (wchar_t* c = start; *c != L'\0'; ++c)
        if (*c == L'/')
            *c = L'\\';
    if (drive) {
        start -= 4;
        memcpy(start, L"\\\\?\\", 4 * sizeof(wchar_t));
    } else {
        start -= 6;  // "\\server" becomes "\\?\UNC\server"
        memcpy(start, L"\\\\?\\UNC\\", 8 * sizeof(wchar_t));
    }
    return start;
}

static const char* OpenFailure(DWORD error, int writing)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return writing ? "can't create the file" : "file not found";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return writing ? "folder not found" : "file not found";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return "access denied";
    default:
        return writing ? "can't create the file" : "can't open the file";
    }
}

const char* GetProgramFolder()
{
    if (!programFiles.looked)
        FindProgramFiles();
    return programFiles.folder;
}

const char* GetProgramName()
{
    if (!programFiles.looked)
        FindProgramFiles();
    return programFiles.name;
}

// Joins the program's folder and a relative name; an absolute name is copied alone. A null, empty
// or too long name gives 0 and leaves path "", provided pathSize is not 0.
int MakeProgramPath(const char* name, char* path, size_t pathSize)
{
    if (pathSize == 0)
        return 0;
    path[0] = '\0';
    if (name == NULL || name[0] == '\0')
        return 0;
    // Setting bit 0x20 folds ASCII capitals to small letters. The && order stops at the terminator
    // of a short name.
    int absolute = name[0] == '\\' || name[0] == '/' ||
                   (((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':' &&
                    (name[2] == '\\' || name[2] == '/'));
    const char* folder = absolute ? "" : GetProgramFolder();
    size_t folderLength = strlen(folder);
    size_t nameLength = strlen(name);
    if (folderLength + nameLength + 1 > pathSize)
        return 0;
    memcpy(path, folder, folderLength);
    memcpy(path + folderLength, name, nameLength + 1);
    return 1;
}

int ReadFileBytes(const char* path, unsigned char** bytes, size_t* byteCount, const char** reason)
{
    *bytes = NULL;
    *byteCount = 0;
    WidePathBuffer widePath;
    wchar_t* wide = path != NULL ? WidePath(path, &widePath) : NULL;
    if (wide == NULL) {
        *reason = "file not found";
        return 0;
    }
    DWORD attributes = GetFileAttributesW(wide);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *reason = "it is a folder";
        return 0;
    }
    HANDLE file = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        *reason = OpenFailure(GetLastError(), 0);
        return 0;
    }
    LARGE_INTEGER size;
    unsigned char* buffer = NULL;
    *reason = NULL;
    if (!GetFileSizeEx(file, &size))
        *reason = "read error";
    else if (size.QuadPart > kMaxFileBytes)
        *reason = "file larger than 256 MiB";
    else if ((buffer = static_cast<unsigned char*>(
                  GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, static_cast<SIZE_T>(size.QuadPart) + 1))) == NULL)
        *reason = "out of memory";
    if (*reason == NULL) {
        DWORD read = 0;
        DWORD wanted = static_cast<DWORD>(size.QuadPart);
        if (!ReadFile(file, buffer, wanted, &read, NULL) || read != wanted)
            *reason = "read error";
    }
    CloseHandle(file);
    if (*reason != NULL) {
        FreeFileBytes(buffer);
        return 0;
    }
    *bytes = buffer;
    *byteCount = static_cast<size_t>(size.QuadPart);
    return 1;
}

void FreeFileBytes(unsigned char* bytes)
{
    if (bytes != NULL)
        GlobalFree(bytes);
}

int WriteFileBytes(const char* path, const void* bytes, size_t byteCount, const char** reason)
{
    WidePathBuffer widePath;
    wchar_t* wide = path != NULL ? WidePath(path, &widePath) : NULL;
    if (wide == NULL) {
        *reason = "folder not found";
        return 0;
    }
    HANDLE file = CreateFileW(wide, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        *reason = OpenFailure(GetLastError(), 1);
        return 0;
    }
    const unsigned char* next = static_cast<const unsigned char*>(bytes);
    size_t left = byteCount;
    int ok = 1;
    while (ok && left > 0) {
        DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        ok = WriteFile(file, next, chunk, &written, NULL) && written == chunk;
        next += chunk;
        left -= chunk;
    }
    CloseHandle(file);
    if (!ok) {
        DeleteFileW(wide);
        *reason = "write error";
        return 0;
    }
    return 1;
}

int PathExists(const char* path)
{
    WidePathBuffer widePath;
    wchar_t* wide = path != NULL ? WidePath(path, &widePath) : NULL;
    return wide != NULL && GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
}

// No bytes written: WriteFileBytes' open and its reasons alone.
int CreateEmptyFile(const char* path, const char** reason)
{
    return WriteFileBytes(path, "", 0, reason);
}

int ReplaceWithFile(const char* from, const char* to, const char** reason)
{
    WidePathBuffer fromBuffer;
    WidePathBuffer toBuffer;
    wchar_t* wideFrom = from != NULL ? WidePath(from, &fromBuffer) : NULL;
    wchar_t* wideTo = to != NULL ? WidePath(to, &toBuffer) : NULL;
    if (wideFrom == NULL || wideTo == NULL) {
        *reason = "folder not found";
        return 0;
    }
    if (MoveFileExW(wideFrom, wideTo, MOVEFILE_REPLACE_EXISTING))
        return 1;
    DWORD error = GetLastError();
    *reason = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ? "access denied"
                                                                               : "can't replace the file";
    return 0;
}

void RemoveFile(const char* path)
{
    WidePathBuffer widePath;
    wchar_t* wide = path != NULL ? WidePath(path, &widePath) : NULL;
    if (wide != NULL)
        DeleteFileW(wide);
}
