/* Added to the linker's own script for corvale.exe: the unwind tables that
   a few of the toolchain's library objects bring (64-bit division, the
   start-up's constructor walk) are dropped. Nothing in the program unwinds
   and nothing registers them, since the program starts itself without the
   toolchain's start-up files; kept, they take a section of their own. */
SECTIONS
{
  /DISCARD/ : { *(.eh_frame*) }
}
INSERT BEFORE .text;
