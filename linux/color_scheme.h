// SPDX-License-Identifier: Apache-2.0
// The page's prefers-color-scheme follows the desktop's dark style. WebKitGTK
// takes it from GTK's gtk-application-prefer-dark-theme setting (or a theme
// whose name marks it dark); the settings portal's
// org.freedesktop.appearance color-scheme, where a portal answers on the
// session bus, is put into that setting, at the start and at every change.
#pragma once

// Reads the portal's color scheme once and follows its changes. Without a
// session bus or a portal, or with "no preference", GTK's own setting stands.
void FollowDesktopColorScheme();
