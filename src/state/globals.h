#pragma once

// The program's module-level state (being filled in).
