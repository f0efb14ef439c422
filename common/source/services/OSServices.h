// The OS as the script host reaches it: the application's OS interface (a
// stand-in answering nothing when there is none), the shipped files' paths
// in the data folder below the OS's base folder, the desktop's programs and
// the device's description.
#ifndef COMMON_SERVICES_OSSERVICES_H
#define COMMON_SERVICES_OSSERVICES_H

#include "NoOS.h"

#include <io/PathName.h>
#include <lang/String.h>

class OSServices
{
public:
    // os is not owned and must outlive this; null gives the stand-in.
    // dataPath is the application's data path (framework::App::setDataPath).
    OSServices(framework::OSInterface* os, const lang::String& dataPath);

    OSServices(const OSServices&) = delete;
    OSServices& operator=(const OSServices&) = delete;

    // Never null.
    framework::OSInterface& os() const { return *m_os; }
    // As framework::App::getDataFilePath: name in the data folder below the
    // OS's base folder, read at each call.
    lang::String dataFilePath(const lang::String& name) const;

    // Hands path to the desktop; its answer is not examined, so always true.
    bool openProgram(const lang::String& path);
    // No program is known to the desktop here: always false.
    bool canOpenProgram(const lang::String& path);
    lang::String osName() const;
    lang::String osVersion() const;
    lang::String model() const;

private:
    NoOS m_none;
    framework::OSInterface* m_os;
    io::PathName m_dataPath;
};

#endif
