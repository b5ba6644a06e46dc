// Installing a dropped archive, up to the event that tells the ghost the outcome: the
// caller raises OnInstallComplete, OnInstallFailure or OnInstallRefuse from the result.
#pragma once

#include <string>

#include "install/install_txt.h"

enum class InstallEvent {
    Ignored,   // another installation is still running (waiting in one of its boxes)
    Complete,  // OnInstallComplete with description.name, .directory, .type
    Failure,   // OnInstallFailure with reason
    Refuse,    // OnInstallRefuse with description.accept
};

struct InstallOutcome {
    InstallEvent event = InstallEvent::Failure;
    std::string reason;  // "unsupported", "extraction", "invalid" or "artificial"
    InstallDescription description;
};

// Every step of the installation of the dropped file (its full path): the extension
// test, the scratch folder, the dialog closer, extraction, install.txt, the overwrite
// question, E0004 and E0005, copying into place and rebuilding the ghost catalogue or
// the running ghost's shell list. The archive is extracted and checked completely before
// any installed folder is touched.
InstallOutcome RunInstallSteps(const std::string& droppedPath);
