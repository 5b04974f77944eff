// Keeps every module a real library while its folder is still empty.
