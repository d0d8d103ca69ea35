// Marks what libvuredod.so exports; everything else in the library is hidden.
#pragma once

#define VUREDOD_API __attribute__((visibility("default")))
