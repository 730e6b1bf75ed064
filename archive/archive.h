// Data archive: the read-only file layer and the archive reader.
#pragma once

// Called by InitGameLibrary / EndGameLibrary: start the archive layer, install the stream
// functions and hand the platform's picture and sound loaders a file source that reads through them.
void archive_library_start();
void archive_library_end();

// Archive settings, chosen before the library starts.
int SetUseArchiveFlag(int flag);
int SetArchiveExtension(const char* ext);
int SetArchiveKeyString(const char* key);

// Read-file handles: 0 on a failed open; FileRead_getc gives the next byte as a signed 8-bit value,
// -1 at the end of the file.
int OpenReadFile(const char* path, int async);
int FileRead_getc(int handle);
int CloseReadFile(int handle);
