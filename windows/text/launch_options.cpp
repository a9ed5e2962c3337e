// SPDX-License-Identifier: Apache-2.0
// The option string, read afresh from the process command line at every
// lookup: its third token, walked by the option-string rules.
#include "text/launch_options.h"

#include "platform/win32.h"
#include "rules/bounded_copy.h"
#include "text/command_line.h"

namespace {

const int OPTION_TOKEN = 3;

// Catches what the tokenizer leaves of quotes: the opening quote of a token
// without its closing one, and a quote that ends a plain token.
void DropStrayQuotes(char* options) {
    if (options[0] == 0)
        return;
    if (options[0] == '"')
        options[0] = ' ';
    int length = TextLength(options);
    if (options[length - 1] == '"')
        options[length - 1] = 0;
}

} // namespace

bool ReadOptionString(char* options) {
    // One byte more than is kept, to see whether the token was longer.
    char token[OPTION_STRING_SIZE + 1];
    for (int i = 0; i < OPTION_STRING_SIZE + 1; ++i)
        token[i] = 0;
    GetCommandLineToken(GetCommandLineA(), OPTION_TOKEN, OPTION_TOKEN, token,
                        OPTION_STRING_SIZE + 1, ' ');
    const bool cut = token[OPTION_STRING_SIZE - 1] != 0;
    token[OPTION_STRING_SIZE - 1] = 0;
    for (int i = 0; i < OPTION_STRING_SIZE; ++i)
        options[i] = token[i];
    DropStrayQuotes(options);
    return cut;
}

int GetLaunchOption(const char* name, char* output, int size) {
    if (name == nullptr || output == nullptr)
        return 0;
    char options[OPTION_STRING_SIZE];
    ReadOptionString(options);
    return FindOption(options, name, output, size);
}

void ReadCommandLineOption(const char* name, LaunchOptions* record) {
    char options[OPTION_STRING_SIZE];
    ReadOptionString(options);
    ReadLaunchOption(options, name, record);
}
