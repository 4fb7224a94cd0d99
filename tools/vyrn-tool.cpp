// vyrn-tool: the content tool. Its commands live in tools/ToolCommand.cpp.

#include "tools/ToolCommand.h"

int main(int argc, char** argv) { return RunTool(argc, argv, stdout, stderr); }
