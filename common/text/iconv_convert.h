#pragma once
// Internal to common/text: conversion between two named charsets, as a stream object of the
// system does it (invalid input becomes U+FFFD, characters the target lacks become '?', a
// UTF-8 or UTF-16 result starts with its byte-order mark). Empty bytes for an unknown charset.
#include "common/text/text.h"

Bytes convert_between_charsets(std::string_view bytes, std::string_view from, std::string_view to);
