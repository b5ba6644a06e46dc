#include "inbox/copy_data_win.h"

#include "inbox/copy_data.h"

void HandleCopyData(const COPYDATASTRUCT* record) {
    if (!record || (record->cbData > 0 && !record->lpData))
        return;
    HandleCopyDataText(std::string(static_cast<const char*>(record->lpData), record->cbData));
}

void SendSstpReplyTo(int32_t windowNumber) {
    static const char kReply[] = "SSTP/1.1 200 OK\r\n\r\n";
    COPYDATASTRUCT reply{};
    reply.dwData = 0;
    reply.cbData = sizeof kReply - 1;  // no terminating zero
    reply.lpData = const_cast<char*>(kReply);
    // A window number arrives as the sign-extended 32-bit value Windows gives handles.
    HWND target = reinterpret_cast<HWND>(static_cast<intptr_t>(windowNumber));
    DWORD_PTR result = 0;
    SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&reply), SMTO_ABORTIFHUNG, 1000, &result);
}
