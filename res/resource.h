/*
 * Numeric identifiers of the program icon and drag cursor resources.
 */
#pragma once

#define IDI_VARNOCK 1
#define IDC_DRAGCURSOR 2
