// A typical create session, its answers and what it writes, shared by the
// dialog tests and the end-to-end tests.
#ifndef ZEPH_TESTING_SESSIONS_H_
#define ZEPH_TESTING_SESSIONS_H_

#include <string>

// The file that the typical create session writes.
inline const std::string example_file =
    "SYSTEM      = WILDCAT3\r\n"
    "WORK        = C:\\MAIL\\WORK\r\n"
    "QWKDIR      = C:\\MAIL\\IN\r\n"
    "REPDIR      = C:\\MAIL\\OUT\r\n"
    "PACKER      = ARJ a ! , ARJ e -y !\r\n"
    "APPEND      = Y\r\n"
    "ATFILTER    = N\r\n"
    "VERBOSE     = Y\r\n"
    "LOCSYSOP    = Local Operator\r\n"
    "HUBSYSOP    = Hub Operator\r\n"
    "LOGFILE     = C:\\MAIL\\MAIL.LOG\r\n"
    "ATTLIMIT    = 0\r\n"
    "\r\n"
    "CONF        = 1\r\n"
    "HUBNUM      = 12\r\n"
    "PRIVATE     = N\r\n"
    "NEXTMSG     = 1\r\n";

// Every question of the typical create session, in order, after the menu.
inline const std::string example_questions =
    "\nName of Configuration File: "
    "\nWildcat! Version # {2 or 3}: "
    "\nWork Directory: "
    "\nQWK Directory: "
    "\nREP Directory: "
    "\nPacker/Unpacker {1-ZIP 1.10 2-ZIP 2.x 3-ARJ 4-LZH 5-PAK}: "
    "\nAppend replies to REP file if file exists? {Y/N}: "
    "\nATFilter? {Y/N}: "
    "\nVerbose? {Y/N}: "
    "\nTCAN: "
    "\nPrivate Name: "
    "\nTranslate: "
    "\nLocal SysOp: "
    "\nHub SysOp: "
    "\nImport TAG Letter: "
    "\nImport Tagline: \n"
    "\nExport TAG Letter: "
    "\nExport Tagline: \n"
    "\nLog File: "
    "\nFile Attachment Size Limit in Bytes: "
    "\nTTAG {Y or N or Enter alone to skip}: "
    "\nLocal Conference Number (Enter exits): "
    "\nHub Conference Number: "
    "\nAllow private messages? {Y/N}: "
    "\nConference TAG Letter: "
    "\nNextMsg Number (Default 1): "
    "\nLocal Conference Number (Enter exits): ";

// The answers of a create session, step by step, each with its line ends.
// The defaults are the typical run that writes example_file.
struct create_session {
  std::string name = "EXAMPLE.CFG\n";
  std::string version = "3\n";
  std::string work = "C:\\MAIL\\WORK\n";
  std::string qwk = "C:\\MAIL\\IN\n";
  std::string rep = "C:\\MAIL\\OUT\n";
  std::string packer = "3\n";
  std::string append = "Y\n";
  std::string atfilter = "N\n";
  std::string verbose = "Y\n";
  std::string entries = "\n\n\n";  // TCAN, Private Name, Translate
  std::string local = "Local Operator\n";
  std::string hub = "Hub Operator\n";
  std::string tags = "\n\n\n\n";  // import letter and line, export's
  std::string log = "C:\\MAIL\\MAIL.LOG\n";
  std::string limit = "0\n";
  std::string ttag = "\n";
  std::string conferences = "1\n12\nn\n\n\n\n";

  // Returns the whole typing: menu choice 1, the answers, then Exit.
  std::string typed() const {
    return "1\n" + name + version + work + qwk + rep + packer + append +
           atfilter + verbose + entries + local + hub + tags + log + limit +
           ttag + conferences + "5\n";
  }
};

#endif  // ZEPH_TESTING_SESSIONS_H_
