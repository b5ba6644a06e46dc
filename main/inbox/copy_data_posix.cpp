#include "inbox/copy_data.h"

#include "frame/test_hooks.h"

std::vector<int32_t> sstpRepliesSent;

void SendSstpReplyTo(int32_t windowNumber) {
    sstpRepliesSent.push_back(windowNumber);
}
