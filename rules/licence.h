// The licence both programs are published under, as --version names it.
#pragma once

#define CORVALE_LICENCE_LINE                                                                       \
    "Licensed under the Apache License 2.0 (SPDX-License-Identifier: Apache-2.0)"
