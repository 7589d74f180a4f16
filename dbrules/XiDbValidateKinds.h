// Registers the validation kinds by their property ids: 2065 CharValidate,
// 2066 Range, 2067 Template, 2068 Picture, 2112 String, 2190 CharConvert.
#pragma once

void RegisterValidateKinds();
