// A folder changed the instant it is made: the next mkdirat in the test program of a given name,
// once it succeeded, runs a change before its caller goes on, so a program that makes a folder and
// then opens it meets whatever the change put there. Every other mkdirat goes on as the C library's.
#pragma once

#include <functional>
#include <string>

// Arms the change for the next folder made by name (the last element, as mkdirat is handed it);
// it runs once, from the thread that made the folder.
void after_next_mkdir(const std::string& name, std::function<void()> change);
