// SPDX-License-Identifier: Apache-2.0
// The message by which the web process's part of corvale hands a script
// error to the program: its text, its address and its line, "(ssu)".
#pragma once

#define SCRIPT_ERROR_MESSAGE "corvale-script-error"
