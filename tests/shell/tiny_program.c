/* A program that does nothing: built with an icon resource or without one, it is a real
   program file for the file icon tests. */
int main(void) {
  return 0;
}
