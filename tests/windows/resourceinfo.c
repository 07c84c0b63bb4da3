// SPDX-License-Identifier: MIT
// resourceinfo.c -- what Windows' own calls read from a program file: its version information
// (as Explorer shows it) and its manifest's activation context (the systems it knows, its DPI
// awareness, the rights it asks for), one "name=value" line each (package_test)
// Usage: resourceinfo PROGRAM
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

// Prints two kinds of data about the program named on the command line, each through its own
// function; wmain runs both. printVersion copies the version resource into one heap block and
// looks names up in it, while printManifest builds an activation context and queries that handle.
// A single missing string or setting only leaves out its line, but a missing resource or an
// unreadable compatibility list makes the function return 0. Results go to stdout, failures to
// stderr.
static const wchar_t *const versionNames[] = {
    L"CompanyName", L"FileDescription",  L"FileVersion",   L"LegalCopyright",
    L"ProductName", L"OriginalFilename", L"ProductVersion"};

// Each row is a namespace and a name, since QueryActCtxSettingsW looks a setting up by both; only
// the name is printed.
static const wchar_t *const settingNames[][2] = {
    {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"},
    {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"}};

// The version information; returns 0 when the file has none.
static int printVersion(const wchar_t *program) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(program, &handle);
    if (size == 0) {
        fprintf(stderr, "printVersion: no version information in %ls (error %lu)\n", program,
                GetLastError());
        return 0;
    }
    void *info = malloc(size);
    if (info == NULL || !GetFileVersionInfoW(program, 0, size, info)) {
        fprintf(stderr, "printVersion: cannot read the version information of %ls\n", program);
        free(info);
        return 0;
    }
    // This pointer and value below point into info, so neither is freed itself and all printing
    // comes before free(info).
    VS_FIXEDFILEINFO *fixed = NULL;
    UINT length = 0;
    if (VerQueryValueW(info, L"\\", (void **)&fixed, &length) && length >= sizeof *fixed) {
        // Each DWORD packs two 16-bit parts, high word first: 0x00010002 in dwFileVersionMS prints
        // as 1.2.
        printf("fixed.FileVersion=%lu.%lu.%lu.%lu\n", fixed->dwFileVersionMS >> 16,
               fixed->dwFileVersionMS & 0xffff, fixed->dwFileVersionLS >> 16,
               fixed->dwFileVersionLS & 0xffff);
        printf("fixed.ProductVersion=%lu.%lu.%lu.%lu\n", fixed->dwProductVersionMS >> 16,
               fixed->dwProductVersionMS & 0xffff, fixed->dwProductVersionLS >> 16,
               fixed->dwProductVersionLS & 0xffff);
        printf("fixed.FileType=%lu\n", fixed->dwFileType);
    }
    for (size_t i = 0; i < sizeof versionNames / sizeof versionNames[0]; i++) {
        wchar_t path[128];
        // The strings sit in a table keyed by language and code page in hex; those under another
        // key are not found and print nothing.
        _snwprintf(path, sizeof path / sizeof path[0], L"\\StringFileInfo\\040904B0\\%ls",
                   versionNames[i]);
        wchar_t *value = NULL;
        if (VerQueryValueW(info, path, (void **)&value, &length) && value != NULL) {
            char text[512];
            // Length -1 converts up to and including the terminating zero, which printf's %s
            // needs.
            WideCharToMultiByte(CP_UTF8, 0, value, -1, text, sizeof text, NULL, NULL);
            printf("%ls=%s\n", versionNames[i], text);
        }
    }
    free(info);
    return 1;
}

// The activation context of the program's manifest (resource 1), as the loader makes it when
// the program starts; returns 0 when there is none.
static int printManifest(const wchar_t *program) {
    ACTCTXW request = {0};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program;
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "printManifest: no activation context from %ls (error %lu)\n", program,
                GetLastError());
        return 0;
    }
    for (size_t i = 0; i < sizeof settingNames / sizeof settingNames[0]; i++) {
        wchar_t value[64] = L"";
        SIZE_T written = 0;
        if (QueryActCtxSettingsW(0, context, settingNames[i][0], settingNames[i][1], value,
                                 sizeof value / sizeof value[0], &written))
            printf("%ls=%ls\n", settingNames[i][1], value);
    }
    // Indexed by the run level's enum value, so the order must follow that enum; the bound below
    // keeps an unlisted value from reading past the end.
    static const char *const runLevels[] = {"unset", "asInvoker", "highestAvailable",
                                            "requireAdministrator"};
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel = {0};
    if (QueryActCtxW(0, context, NULL, RunlevelInformationInActivationContext, &runLevel,
                     sizeof runLevel, NULL) &&
        (size_t)runLevel.RunLevel < sizeof runLevels / sizeof runLevels[0])
        printf("runLevel=%s uiAccess=%lu\n", runLevels[runLevel.RunLevel], runLevel.UiAccess);
    // Windows 10's layout (with MaxVersionTested), which Wine 8 has too; MinGW-w64's headers
    // still have the element without it.
    struct compatibilityInformation {
        DWORD elementCount;
        struct {
            GUID id;
            ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
            ULONGLONG maxVersionTested;
        } elements[8];
    } compatibility;
    SIZE_T needed = 0;
    // With no buffer this call only stores the size the list needs, for the test below.
    QueryActCtxW(0, context, NULL, CompatibilityInformationInActivationContext, NULL, 0, &needed);
    // The size must match this layout exactly: elements start at byte 8 and take 32 bytes each, so
    // two of them need 8 + 2 * 32 = 72. A list laid out differently is refused rather than
    // misread, as is one of more than eight elements.
    if (needed > sizeof compatibility ||
        !QueryActCtxW(0, context, NULL, CompatibilityInformationInActivationContext, &compatibility,
                      sizeof compatibility, NULL) ||
        needed != offsetof(struct compatibilityInformation, elements) +
                      compatibility.elementCount * sizeof compatibility.elements[0]) {
        fprintf(stderr, "printManifest: no compatibility list of %zu bytes in %ls (error %lu)\n",
                (size_t)needed, program, GetLastError());
        ReleaseActCtx(context);
        return 0;
    }
    for (DWORD i = 0; i < compatibility.elementCount; i++) {
        const GUID *id = &compatibility.elements[i].id;
        // The list can also hold entries of other types, which are not systems and print nothing.
        if (compatibility.elements[i].type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
            printf("supportedOS={%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}\n", id->Data1,
                   id->Data2, id->Data3, id->Data4[0], id->Data4[1], id->Data4[2], id->Data4[3],
                   id->Data4[4], id->Data4[5], id->Data4[6], id->Data4[7]);
    }
    ReleaseActCtx(context);
    return 1;
}

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: resourceinfo PROGRAM\n");
        return 2;
    }
    // Both calls come before the verdict: joined directly by &&, a failed printVersion would skip
    // the manifest's lines.
    int version = printVersion(argv[1]);
    int manifest = printManifest(argv[1]);
    return version && manifest ? 0 : 1;
}
