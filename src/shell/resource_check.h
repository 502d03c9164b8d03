// The start-up check of the resource folder: every file the game loads (the tables of
// resource_list.h) is there and reads as its format, so that a broken install stops with one
// clear line instead of playing a black screen.
#pragma once

#include <string>

// The programs' exit code for a resource folder that lacks a file or holds a damaged one.
constexpr int kBrokenResourcesExit = 4;

// The first fault of the game's folder as "<folder>/<file> <what is wrong>"; empty when every
// file the game loads is there and whole.
std::string FindResourceFault(const std::string& folder);
// The same for the one stage map a simulation plays.
std::string FindStageMapFault(const std::string& folder, int stage);

// For the programs, before their first frame: 0 when `fault` is empty; otherwise prints
// "<program>: <fault>; <what to run>" on standard error and returns kBrokenResourcesExit.
int ReportResourceFault(const char* program, const std::string& folder, const std::string& fault);
// ReportResourceFault of FindResourceFault.
int CheckResourceFolder(const char* program, const std::string& folder);
