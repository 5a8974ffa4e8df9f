// data.dll: the category and item stores, and the C functions the program reaches them with.
//
// What lives here. The header store "data\classification.dat" holds the categories; every
// category of page type 0 names an item list store "data\" + list text. Both are files of
// length-prefixed records, opened with OpenDatabase, used through a few calls and closed at
// once with CloseDatabase. Texts are GBK byte strings; positions are 1-based, 0 means none.
//
// Blocks. Every text or icon a call returns is a block this library allocated: a 32-bit
// length, the bytes, and a terminating NUL that the length does not count. The pointer handed
// out points at the bytes, so the length sits just before them, as for icons going in. The
// caller releases each block with FreeDataBlock; a null pointer means "none" (no icon, a bad
// handle or a position out of range). An icon going in is a pointer to PNG bytes whose 32-bit
// length lies at ptr - 4; null means no icon (or, for the Mod* calls, keep the old one).
//
// Item list file (the layout the preset lists are written in; little-endian, unsigned 32-bit
// unless said otherwise):
//   0   2   magic "da"
//   2   4   version 1
//   6   4   record count n
//   10  4   offset H of the record area; H = 14 + 4n
//   14  4n  each record's offset from H, in record order (the first is 0)
//   H       the records back to back; the last ends at the end of the file
// A record is eight fields, each a 32-bit length and that many bytes: name, icon (a zlib stream
// whose content is the PNG), path, kind (length 4, signed 32-bit), command line, shortcuts,
// web site, remark.
//
// Header store file "data\classification.dat", version 1: the same container with magic "dc"
// and four fields per record: title, icon (a zlib stream of the PNG, empty for none), page
// type (length 4, signed 32-bit: 0 icon list, 1 web page), list text (the list file name for
// type 0, the web address for type 1). A later version raises the version number; a reader
// refuses versions it does not know rather than guess.
//
// What a reader accepts. A file must match its layout exactly: magic, version, H = 14 + 4n,
// the offset table starting at 0 and naming each record where the previous one ends, every
// length inside the file, number fields exactly 4 bytes long, the last record ending at the end
// of the file. Anything else (including an empty file) opens as a failure, handle 0, and the
// file is never written through that failure. A missing file opens as an empty store whose
// kind (header or list) is fixed by its first append. An icon stream that does not inflate, or
// inflates beyond 16 MiB, reads as no icon; the store never allocates more than the file size
// while reading a file. Icons are written as stored (uncompressed) zlib blocks unless deflating
// saves space; Limakesalistdata copies stored blocks after checking every length and header but
// not the stream's checksum (the PNG's own chunk checksums guard the content, and copying keeps
// enumeration as cheap as reading the file); the single reads check the checksum too.
//
// Sharing and threads. Any thread may call any function. All handles open on one file (the
// same canonical path) in this process share one in-memory store guarded by a mutex, so a
// change made through one handle is seen at once through every other, and no change is ever
// lost to a second writer holding an older copy. A file is read when the first handle on it
// opens; once its last handle has closed (and everything is written) the next open reads it
// afresh. Limakesalistdata works on a snapshot taken when it starts and calls the routine
// without holding any lock, so the routine may call the store, and other threads may change
// the list meanwhile (their changes go to the store, not the snapshot).
//
// Writing. Every write replaces the whole file atomically: a temporary file in the same folder
// is written and flushed, then renamed over the old one; if any step fails the old file stays
// as it was and the temporary file is removed. Before every write the temporary files that
// dead writers left in that folder (a crash between creating one and its rename) are removed,
// those a live writer holds are not (base/files.h), so crashes never make the folder grow.
// Changes are batched: a change call writes the file when the bytes changed since the last
// write reach the size of the file as last written (so a run of appends through one handle
// writes at sizes that at least double, and the total written stays below three times the
// final size); CloseDatabase writes whatever is still unwritten. A change call that writes
// and fails is undone and returns 0; a CloseDatabase whose write fails returns 0, and the
// changes stay in memory, held for this process's lifetime and written by the next close on
// that file or by FlushDatabases. A write creates the file's
// folder when it is missing (a new program folder without "data", or one removed meanwhile).
//
// Crash guarantee. The file on disk is always a complete store from one of the writes above,
// never a torn mixture. Changes made since the last write are lost on a crash; with the batching
// rule that is at most about half of what a long drop appended, and nothing once its handle
// has closed successfully. Only this process coordinates: a file written by another program
// while a handle is open here is overwritten by the next write from here.
#pragma once

#include <stdint.h>

#if defined(_WIN32) && !defined(VORU_STORE_STATIC)
#if defined(VORU_STORE_BUILDING_DLL)
#define VORU_STORE_API __declspec(dllexport)
#else
#define VORU_STORE_API __declspec(dllimport)
#endif
#else
#define VORU_STORE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Called by Limakesalistdata for every item in order with the item's name (NUL-terminated) and
// icon block (null when none); both are valid during the call only. Returning 1 stops.
typedef int (*VoruItemRoutine)(intptr_t context, const char* name, const uint8_t* icon);

// Handles: valid above 0; 0 on failure (empty or unconvertible path, unreadable or damaged file).
// A relative path is taken as the system takes it, against the working directory; the
// program's wrapper (data/item_store.h) anchors its paths to the program's folder first.
VORU_STORE_API intptr_t OpenDatabase(const char* path);
// Ends the handle and writes what is unwritten; 1 on success, 0 when the handle is unknown or
// the write failed.
VORU_STORE_API int CloseDatabase(intptr_t handle);
// The same, but when the write fails every unwritten change of that file (through any handle)
// is dropped instead of held: the store returns to the file as it is on the disk. For changes
// whose failure the caller reports, so that nothing the user was told failed is written later.
VORU_STORE_API int CloseDatabaseOrDiscard(intptr_t handle);
// Writes every change this process still holds unwritten, on open handles and on files whose
// closing write failed; 1 when nothing is left unwritten, 0 when a write failed again (the
// changes stay held). The program calls it at its end, so that what a failed close kept in
// memory still reaches the disk.
VORU_STORE_API int FlushDatabases(void);
// Releases a block returned by this library; null is ignored.
VORU_STORE_API void FreeDataBlock(void* block);

// The number of records (categories, or items of a list store); 0 for a bad handle.
VORU_STORE_API int GetdataMember(intptr_t handle);
// Header store. Reads of a position outside 1..N give null (texts, icon) or -1 (page type).
VORU_STORE_API int Readpagetype(intptr_t handle, int category);
VORU_STORE_API char* Readheadertitle(intptr_t handle, int category);
VORU_STORE_API uint8_t* Readheadericon(intptr_t handle, int category);
VORU_STORE_API char* Readinglistrecords(intptr_t handle, int category);
// Appends a category; returns its position, 0 on failure. `reserved` is not used.
VORU_STORE_API int JoinHeader(intptr_t handle, const char* title, int pageType, const uint8_t* icon,
                              int reserved, const char* listText);
// Replaces category `category`: an empty title or list text, or a null icon, keeps that field;
// the page type is always replaced. `iconSize` is not used. 1 on success, 0 on failure.
VORU_STORE_API int Modclassproperties(intptr_t handle, int category, const char* title,
                                      int pageType, const uint8_t* icon, int iconSize,
                                      const char* listText);
// Deletes a category; later ones move up one. 1 on success, 0 on failure.
VORU_STORE_API int RemoveHeader(intptr_t handle, int category);

// List store. Calls `routine` for every item in order until it returns 1; returns 1 when the
// enumeration ran (to the end or stopped), 0 for a bad handle or a header store.
VORU_STORE_API int Limakesalistdata(intptr_t handle, VoruItemRoutine routine, intptr_t context);
VORU_STORE_API char* ReadentriesPath(intptr_t handle, int item);
VORU_STORE_API char* ReadentriesCMD(intptr_t handle, int item);
VORU_STORE_API char* ReadentriesShortcuts(intptr_t handle, int item);
VORU_STORE_API char* ReadentriesOffweb(intptr_t handle, int item);
VORU_STORE_API char* ReadentriesRemark(intptr_t handle, int item);
// Reads of an item's name, icon and kind, so that a caller needs no enumeration for one item;
// the kind of a position outside 1..M is 0.
VORU_STORE_API char* ReadentriesName(intptr_t handle, int item);
VORU_STORE_API uint8_t* ReadentriesIcon(intptr_t handle, int item);
VORU_STORE_API int ReadentriesKind(intptr_t handle, int item);
// Appends an item; returns its position, 0 on failure.
VORU_STORE_API int Joinentry(intptr_t handle, const char* name, const uint8_t* icon,
                             const char* path, int kind, const char* commandLine,
                             const char* shortcuts, const char* webSite, const char* remark);
// Replaces item `item`: each empty text or a null icon keeps that field; the kind is kept and
// `reserved` is not used. 1 on success, 0 on failure.
VORU_STORE_API int Modifyattribute(intptr_t handle, int item, const char* name, const uint8_t* icon,
                                   const char* path, int reserved, const char* commandLine,
                                   const char* shortcuts, const char* webSite, const char* remark);
// Replaces item `item` exactly: every text is stored as given, empty included (a cleared
// command line stays cleared); a null icon keeps the stored one; the kind and the shortcuts are
// kept. 1 on success, 0 on failure.
VORU_STORE_API int Replaceentry(intptr_t handle, int item, const char* name, const uint8_t* icon,
                                const char* path, const char* commandLine, const char* webSite,
                                const char* remark);
// Deletes an item; later ones move up one. 1 on success, 0 on failure.
VORU_STORE_API int Deleteaformitem(intptr_t handle, int item);

#ifdef __cplusplus
}
#endif
