// voru.exe: the desktop organizer.
#include <windows.h>

#include "app/program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return voru::RunProgram();
}
