#include "install/install_archive.h"

#include "install/install_steps.h"
#include "shiori/events.h"

void InstallArchive(const std::string& droppedPath) {
    InstallOutcome outcome = RunInstallSteps(droppedPath);
    switch (outcome.event) {
        case InstallEvent::Complete:
            RaiseOnInstallComplete(outcome.description.name, outcome.description.directory, outcome.description.type);
            break;
        case InstallEvent::Failure:
            RaiseOnInstallFailure(outcome.reason);
            break;
        case InstallEvent::Refuse:
            RaiseOnInstallRefuse(outcome.description.accept);
            break;
        case InstallEvent::Ignored:
            break;
    }
}
