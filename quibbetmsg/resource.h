// Resource ids of the message window program.
#pragma once

#define IDD_QUIBBETMSG 100
#define IDC_NOTICE 1001
