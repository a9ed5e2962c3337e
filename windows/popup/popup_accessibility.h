// SPDX-License-Identifier: Apache-2.0
// What the popup tells screen readers: its window's role and name through
// the system's annotation service (reached through COM, so the program does
// not need the accessibility library to start), and for a toast the alert
// that screen readers read as it appears. A plain popup makes no call here:
// its window and the control's page are read as they are.
#pragma once

// Before the first show: the role (and the caption as the name) of a toast
// or a form=json popup.
void DescribePopupForAccessibility();

// Just after the first show: a toast raises its alert, unless announce=no.
void AlertShownPopup();

// The caption changed after the first show: the annotated name follows it.
void RenamePopupForAccessibility();
