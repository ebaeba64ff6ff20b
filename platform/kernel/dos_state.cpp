// The state of the DOS file services, declared in private/file_services.h. It is defined in this one
// file so that it is made in one known order and taken down in the reverse one.
#include "platform/kernel/private/file_services.h"

namespace dos_detail {

Namespace g_namespace;
std::vector<OpenRecord> g_files;
Search g_searches[kMaxSearches];
unsigned g_searchSerial = 0;
long long g_writeLimit = -1;
unsigned g_replacementSerial = 0; // names the replacements that need a temporary name
NameCache g_names;

// DosLoadNamespaceAhead's helper, until DosAwaitNamespace. Defined after the state it loads, so
// that a program ending meanwhile waits for it before that state goes.
std::jthread g_namespaceAhead;

} // namespace dos_detail
