#pragma once

// The pictures of resources/qel.qrc live in the static gui library, whose
// resource data the linker keeps only when something asks for it: every
// user of a picture calls this first (it registers them once).
void EnsureQelResources();
