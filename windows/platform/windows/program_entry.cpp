// The C runtime calls main. The program defines it, rather than taking the
// runtime's own step from main to WinMain, so that the command tail is formed by
// the program's rules: the runtime's own rules differ for a program name that is
// directly followed by the next argument ("C:\Apps\pop.exe"page.htm) or that
// holds a quote in the middle (pop.exe"x y").
#include "app/startup.h"

int main() {
    return RunWinMain();
}
