// Resource ids of the extraction-dialog closer.
#pragma once

#define IDD_HUSHZIP 100
#define IDC_DUMMY 1000
