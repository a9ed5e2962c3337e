#include "app/name_channel.h"

#include "rules/bounded_copy.h"
#include "rules/decimal_text.h"

namespace {

// The user's security identifier as text ("S-1-5-21-..."); false when the
// token cannot be read.
bool UserSidText(char* output, int size) {
    HANDLE token = NULL;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    union {
        TOKEN_USER user;
        char bytes[256];
    } info;
    DWORD length = 0;
    const BOOL read = GetTokenInformation(token, TokenUser, &info, sizeof info, &length);
    CloseHandle(token);
    if (!read)
        return false;
    LPSTR text = NULL;
    if (!ConvertSidToStringSidA(info.user.User.Sid, &text))
        return false;
    const bool fits = BoundedCopy(output, text, size) == 1;
    LocalFree(text);
    return fits;
}

} // namespace

SECURITY_ATTRIBUTES* UserOnlyAccess() {
    static SECURITY_ATTRIBUTES attributes;
    static bool made = false;
    if (made)
        return attributes.lpSecurityDescriptor != NULL ? &attributes : NULL;
    made = true;
    char sid[184];
    if (!UserSidText(sid, sizeof sid))
        return NULL;
    // Protected (no entry inherited), one entry: all access for the user.
    char descriptor[256];
    BoundedCopy(descriptor, "D:P(A;;GA;;;", sizeof descriptor);
    BoundedAppend(descriptor, sid, sizeof descriptor);
    BoundedAppend(descriptor, ")", sizeof descriptor);
    PSECURITY_DESCRIPTOR made_descriptor = NULL;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(descriptor, SDDL_REVISION_1,
                                                              &made_descriptor, NULL))
        return NULL;
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = made_descriptor;
    attributes.bInheritHandle = FALSE;
    return &attributes;
}

void NameMutexName(const char* name, char* output) {
    BoundedCopy(output, "Local\\corvale.", NAME_OBJECT_SIZE);
    BoundedAppend(output, name, NAME_OBJECT_SIZE);
}

void NamePipeName(const char* name, char* output) {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    BoundedCopy(output, "\\\\.\\pipe\\corvale.", NAME_OBJECT_SIZE);
    char digits[DECIMAL_TEXT_SIZE];
    BoundedAppend(output, DecimalText(static_cast<long>(session), digits), NAME_OBJECT_SIZE);
    BoundedAppend(output, ".", NAME_OBJECT_SIZE);
    BoundedAppend(output, name, NAME_OBJECT_SIZE);
}

bool WriteNameMessage(HANDLE pipe, NameMessageKind kind, std::string_view payload) {
    const std::string message = EncodeNameMessage(kind, payload);
    size_t sent = 0;
    while (sent < message.size()) {
        DWORD wrote = 0;
        if (!WriteFile(pipe, message.data() + sent, static_cast<DWORD>(message.size() - sent),
                       &wrote, NULL) ||
            wrote == 0)
            return false;
        sent += wrote;
    }
    return true;
}

// One message at a time, without a list of them: the same bytes read as the
// shared reader reads them.
bool PipeMessages::Next(NameMessage* message) {
    while (!reader_.Take(message)) {
        DWORD got = 0;
        if (reader_.Broken() || !ReadFile(pipe_, chunk_, sizeof chunk_, &got, NULL) || got == 0)
            return false;
        reader_.Append(std::string_view(chunk_, got));
    }
    return true;
}
