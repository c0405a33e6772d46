// The application the desktop host runs when the build has no game application: an empty scene in the
// design resolution, so the host, its flags and its scripts work on their own.
#pragma once

#include "engine/platform/Application.h"

namespace host {

class EmptyApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
};

}  // namespace host
