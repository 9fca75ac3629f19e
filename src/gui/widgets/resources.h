#pragma once

// The pictures (built from resources/*.png, see widgets/pictures.h) live in
// the static gui library, whose resource data the linker keeps only when
// something asks for it: QelPicture calls this before it reads one (it
// registers them once).
void EnsureQelResources();
