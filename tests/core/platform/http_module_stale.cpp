// Stands for the HTTP module of another build: a loadable library whose
// entry point has another name.

extern "C" {
void QelHttpGetV0();
void QelHttpGetV0() {}
}
