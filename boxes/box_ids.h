// Resource ids shared by the dialog templates of the three companion boxes.
#pragma once

#define IDD_BOX 100
#define IDC_BOX_TEXT 1001
